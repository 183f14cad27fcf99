// The client side of a LAN match.
#include "net/client.h"

#include <algorithm>

#include "core/messages.h"
#include "core/orders.h"
#include "core/setup.h"
#include "core/units.h"
#include "net/codec.h"
#include "net/session.h"
#include "net/transport.h"

TUnit PreviousUnit;
int16_t ServerSilence = 0;
bool StartHeard = false;

namespace {

// Ticks after which an answer to what this machine sent has surely come back: a round
// trip of 400 ms with 100 ms of jitter is about 31 ticks at the game's 62.5 a second,
// the server runs an order with its next tick and sends its state every second tick.
constexpr int16_t RoundTripTicks = 40;
// The server sends a seated machine a state message every second tick: 16 ticks without
// any datagram is 8 of them missing in a row, so the seat may have gone to the computer.
constexpr int16_t SeatDoubtTicks = 16;

// A roster from this server has been taken since the connection began or the last match
// ended: this machine knows its seat.
bool RosterHeld = false;
// Ticks since this machine last chose its own units, counted up to RoundTripTicks:
// until then its own flags are newer than the server's records of them.
int16_t SinceOwnSelection = RoundTripTicks;

// Chat lines typed on this machine that have not yet come back relayed, oldest first.
// Only the oldest is on its way, so that the lines reach the list in the order typed.
constexpr int ChatQueueSize = 8;
std::string ChatQueue[ChatQueueSize];
int ChatQueued = 0;
int16_t ChatOut = 0;  // ticks since the oldest line first went out, counted up to RoundTripTicks
// The oldest line goes out again halfway between two syncs while it has not come back:
// far enough from the sync that confirms it that the server never sees a copy of it
// after the confirmation, even when the network reorders the two.
constexpr uint8_t ChatResendPhase = 15;

void SendChat(const std::string& text) {
  NetResetCursor();
  NetPutByte(MsgChat);
  NetPutString(text);
  NetSend(ServerHost, ServerPortNet);
}

// The server holds the oldest waiting line: it comes off the queue, and the next one
// goes out at once.
void ChatTaken() {
  for (int i = 1; i < ChatQueued; ++i) ChatQueue[i - 1] = ChatQueue[i];
  ChatQueued -= 1;
  ChatOut = 0;
  if (ChatQueued > 0) SendChat(ChatQueue[0]);
}

void SeeRelayedLine(const std::string& line) {
  if (ChatQueued > 0 && line == std::string(1, char(LocalPlayer)) + ChatQueue[0].substr(0, ChatLineLength)) ChatTaken();
}

constexpr uint8_t GroupCount = 10;
constexpr uint8_t ProductCount = 3;  // nothing, a Tick, a Tank

// A received message is read whole into these before anything of it is applied, so
// that a short or malformed datagram changes nothing.
struct TSeatEntry {
  std::string Name;
  uint8_t Team, Controller;
  bool Ready;
  int16_t Silence;
};
TSeatEntry RosterEntries[MaxSeat + 1];
std::string ReceivedLines[LinesPerMessage];
TUnitRecord StateRecords[256];

bool ValidRecord(const TUnitRecord& r) {
  if (r.Hp <= 0) return true;
  return r.Kind >= KindTick && r.Kind <= KindGenerator && r.Owner <= MaxSeat && r.Group < GroupCount &&
         r.Product < ProductCount;
}

void TakeRoster() {
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    TSeatEntry& e = RosterEntries[p];
    e.Name = NetGetString();
    e.Team = NetGetByte();
    e.Controller = NetGetByte();
    e.Ready = NetGetBool();
    e.Silence = int16_t(NetGetWord());
    // team 0 is the neutral seat's alone: a player in it would share its fog and its fate
    if (e.Team < 1 || e.Team > MaxSeat || e.Controller > ControllerComputer) return;
  }
  const uint8_t seat = NetGetByte();
  if (!NetReadExactly() || seat < 1 || seat > MaxSeat) return;
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    const TSeatEntry& e = RosterEntries[p];
    TPlayer& P = Players[p];
    P.Name = e.Name;
    P.Team = e.Team;
    P.Controller = e.Controller;
    P.Ready = e.Ready;
    P.Silence = e.Silence;
  }
  LocalPlayer = seat;  // the seat the server gave this machine
  RosterHeld = true;
  if (StartHeard) MatchRunning = true;
  StartHeard = false;
}

// The server's match runs; this machine plays it once it knows its seat, and until then
// goes on joining, since a roster is what answers a join.
void TakeStart() {
  if (RosterHeld)
    MatchRunning = true;
  else
    StartHeard = true;
}

void TakeLines() {
  const uint32_t t = NetGetLong();
  if (t <= MessageCount) return;  // nothing this machine lacks
  const uint8_t n = NetGetByte();
  // a count that grows with no line would confirm lines this machine never had
  if (n < 1 || n > LinesPerMessage) return;
  for (int i = 0; i < n; ++i) ReceivedLines[i] = NetGetString();
  if (!NetReadExactly()) return;
  // The lines come oldest first and may overlap those already here when the server
  // has not yet heard this machine's count: only the newest t - MessageCount are new.
  const uint32_t lacking = std::min<uint32_t>(n, t - MessageCount);
  // Lines older than those that came are skipped. The oldest waiting line of this
  // machine is among them when the server surely had it before it built this message
  // (it was out a round trip, and resent meanwhile): sent again, it would show twice.
  if (t - MessageCount > n && ChatQueued > 0 && ChatOut >= RoundTripTicks) ChatTaken();
  for (uint32_t i = n - lacking; i < n; ++i) {
    AddMessage(ReceivedLines[i]);
    SeeRelayedLine(ReceivedLines[i]);
  }
  MessageCount = t;
  MessageShowTimer = 255;
}

void ApplyRecord(uint16_t slot, const TUnitRecord& r) {
  TUnit& n = Units[slot];
  PreviousUnit = n;
  n.Hp = r.Hp;
  if (r.Hp > 0) {  // a free slot keeps everything else
    n.Kind = r.Kind;
    n.X = r.X;  // the server's drawn position; the drawn one here slides toward it
    n.Y = r.Y;
    n.Owner = r.Owner;
    const bool own = r.Owner == LocalPlayer;
    // A record of this seat's unit may have left the server before the server ran the
    // player's last choice of units, which shows here already: until a round trip has
    // passed, the flags shown stay. A unit that was not ours here was not chosen.
    const bool chosenHere = SinceOwnSelection < RoundTripTicks && PreviousUnit.Hp > 0 && PreviousUnit.Owner == LocalPlayer;
    if (own && !chosenHere) {
      n.Group = r.Group;
      n.Selected = r.Selected;
    }
    if (r.Kind == KindFactory) {
      n.Timer = r.Timer;
      n.Product = r.Product;
      if (own) {
        n.DestX = r.DestX;
        n.DestY = r.DestY;
      }
    }
  }
  ApplyUnitUpdate(slot, PreviousUnit);
}

// Slots from `from` forward to `to` in the rotating sweep, where 0 and 801 are the same
// place (the slot after either is 1).
int SweepDistance(uint16_t from, uint16_t to) { return ((int(to) - int(from)) % MaxUnits + MaxUnits) % MaxUnits; }

void TakeState() {
  uint8_t levels[MaxSeat + 1];
  for (uint8_t& level : levels) level = NetGetByte();
  const uint8_t k = NetGetByte();
  const uint16_t cursor = NetGetWord();
  for (int i = 0; i < k; ++i) StateRecords[i] = NetGetUnit(LocalPlayer);
  const int16_t cooldown = int16_t(NetGetWord());
  const uint32_t time = NetGetLong();
  const uint32_t energy = NetGetLong();
  const uint8_t pausedBy = NetGetByte();
  if (!NetReadExactly() || pausedBy > MaxSeat) return;
  for (int i = 0; i < k; ++i)
    if (!ValidRecord(StateRecords[i])) return;
  // Until this machine plays the match, it does not know which seat's picture this is.
  if (!MatchRunning) return;
  // A message that the network let a later one overtake is old news: the match clock
  // never steps back. A time further back than any datagram can be delayed (it would
  // have shown the server as lost) is a match begun anew, whose end this machine missed:
  // the old one ends here as the server's word would have ended it, and the machine
  // joins the new one, whose roster may seat it elsewhere.
  if (time < MatchTime && MatchTime - time <= uint32_t(ServerSilenceLimit)) return;
  if (time < MatchTime) {
    MatchRunning = false;
    ResetMatch();
    RosterHeld = false;
    StartHeard = true;
    return;
  }
  TPlayer& me = Players[LocalPlayer];
  // Through a pause the clock stands still, but the sweep goes on: at the same time, a
  // newer message starts where the last one ended or further on (messages lost between),
  // an older one or a copy behind it. Half the table tells the two apart.
  if (time == MatchTime && SweepDistance(me.SyncCursor, cursor) > MaxUnits / 2) return;

  for (uint8_t p = 0; p <= MaxSeat; ++p) Players[p].Level = levels[p];
  if (k != me.SyncBatch) {
    me.SyncBatch = k == 0 ? 1 : k;
    UpdateInterval = int16_t(2 * (MaxUnits / me.SyncBatch));  // ticks between two refreshes of a slot
  }
  me.SyncCursor = cursor;
  for (int i = 0; i < k; ++i) {
    me.SyncCursor = NetNextSlot(me.SyncCursor);
    ApplyRecord(me.SyncCursor, StateRecords[i]);
  }
  me.BuildCooldown = cooldown;
  MatchTime = time;
  me.Energy = energy;
  PausedBy = pausedBy;
}

void SendJoin() {
  NetResetCursor();
  NetPutByte(MsgJoin);
  NetPutByte(ProtocolVersion);
  NetPutString(PlayerName);
  // During a match the seat keeps the team it plays in: a server that takes the team of
  // every join would otherwise move it to the one asked for in the lobby.
  NetPutByte(MatchRunning ? Players[LocalPlayer].Team : ClientTeam);
  NetPutBool(ClientReady);
  NetPutLong(MessageCount);  // confirms the lines this machine holds
  NetSend(ServerHost, ServerPortNet);
}

void SendSync() {
  NetResetCursor();
  NetPutByte(MsgSync);
  NetPutByte(UnitsPerUpdate);
  NetPutLong(MessageCount);
  NetSend(ServerHost, ServerPortNet);
}

}  // namespace

bool ServerLost() { return ServerSilence >= ServerSilenceLimit; }

bool JoiningMatch() { return StartHeard && !MatchRunning; }

void ResetClientSession() {
  ServerSilence = 0;
  ChatQueued = 0;
  RosterHeld = StartHeard = false;
  SinceOwnSelection = RoundTripTicks;
}

void ClientTick() {
  if (ServerSilence < ServerSilenceLimit) ServerSilence += 1;
  // A lobby closes a seat that fell silent this long, and seats its machine anew.
  if (ServerLost() && !MatchRunning) RosterHeld = false;
  if (SinceOwnSelection < RoundTripTicks) SinceOwnSelection += 1;
  if (ChatOut < RoundTripTicks) ChatOut += 1;
  // Everything waiting is taken in, up to a bound that keeps one tick short under a flood.
  for (int i = 0; i < MaxDatagramsPerTick && NetReceive() > 0; ++i) {
    if (NetSenderHost() != ServerHost || NetSenderPort() != ServerPortNet) continue;
    ServerSilence = 0;
    switch (NetGetByte()) {
      case MsgRoster:
        TakeRoster();
        break;
      case MsgLines:
        TakeLines();
        break;
      case MsgState:
        TakeState();
        break;
      case MsgStarted:
        if (NetReadExactly()) TakeStart();
        break;
      case MsgStopped:
        if (!NetReadExactly()) break;
        StartHeard = false;
        if (MatchRunning) {
          MatchRunning = false;
          ResetMatch();
          RosterHeld = false;  // the next match seats every machine anew
        }
        break;
      default:
        break;  // not a message a client handles
    }
  }
  if (Phase30 == ChatResendPhase && ChatQueued > 0) SendChat(ChatQueue[0]);
  if (Phase30 != 0) return;
  // A machine that does not hear its server syncs and asks for its seat again: a server
  // that has ended the match says so, one still in it gives the seat back. The sync
  // goes first, so that the end, which resets the seats here, comes before the roster.
  // It asks long before it shows the server as lost, since the server gives up a
  // silent seat at about the same limit, and a seat the computer took hears nothing.
  if (MatchRunning) SendSync();
  if (!MatchRunning || ServerSilence >= SeatDoubtTicks) SendJoin();
}

void SendOrder(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t code) {
  if (!ClientConnected) return;
  if (MatchRunning && SelectionOrder(code)) {
    SelectUnits(x1, y1, x2, y2, code, LocalPlayer);  // shown in this frame, not a round trip later
    SinceOwnSelection = 0;
  }
  NetResetCursor();
  NetPutByte(MsgCommand);
  NetPutWord(uint16_t(x1));
  NetPutWord(uint16_t(y1));
  NetPutWord(uint16_t(x2));
  NetPutWord(uint16_t(y2));
  NetPutByte(code);
  NetSend(ServerHost, ServerPortNet);
}

void SendPauseRequest() {
  if (!ClientConnected) return;
  NetResetCursor();
  NetPutByte(MsgPause);
  NetSend(ServerHost, ServerPortNet);
}

void SendChatLine(const std::string& text) {
  if (!ClientConnected || ChatQueued == ChatQueueSize) return;  // a full queue: the server is long gone
  ChatQueue[ChatQueued++] = text;
  if (ChatQueued > 1) return;
  ChatOut = 0;
  SendChat(text);
}
