// The client side of a LAN match.
#include "net/client.h"

#include <unistd.h>

#include <algorithm>
#include <random>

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

// The newer protocol. The session number names this machine to a server that speaks
// it, whatever its port; it is chosen at the first join and kept while the game runs,
// and so is the number of the next order, which the server counts per session. A
// process forked from a game (the tests' and the soak's machines) is another machine.
uint32_t Session = 0;
pid_t SessionProcess = 0;
uint32_t NextOrder = 1;
// The spectators the server said watch, and ticks since it last said so: it says so
// every 30 ticks while anyone watches, and nothing once nobody does.
uint8_t Watchers = 0;
constexpr int16_t WatchingLifetime = 100;
int16_t WatchingHeard = WatchingLifetime;
// The protocol of this connection: 0 until the server's first roster tells, then
// ProtocolVersion or SessionVersion.
uint8_t ServerVersion = 0;
// A server that has not answered the newer join within a second is asked with the
// design's join as well; whichever it answers is the protocol from then on.
constexpr int16_t AskNewerTicks = 62;
int16_t AskedNewer = 0;  // ticks the protocol has been unknown, counted up to AskNewerTicks

// Orders and pause requests the server has not acknowledged, oldest first, numbered up
// to NextOrder - 1: all of them go out with each new one, and again every
// OrderResendTicks while any waits.
struct TOutOrder {
  uint8_t Code;  // OrderPause for a pause request
  int16_t X1, Y1, X2, Y2;
};
TOutOrder Outbox[OrdersPerMessage];
int Outgoing = 0;
constexpr int16_t OrderResendTicks = 8;
int16_t SinceOrdersOut = 0;
// Ticks without a datagram after which a machine of the newer protocol syncs at once,
// and every SeatDoubtTicks after: three state messages missing in a row, which is what
// a router that moved the machine's flow to a new port looks like, and the sync lets the
// server follow it there.
constexpr int16_t QuietTicks = 6;

bool SpeaksNewer() { return ServerVersion == SessionVersion; }

// Starts a message to the server: its design's code, or in the newer protocol the
// counterpart of that code and this machine's session.
void BeginMessage(uint8_t code, bool newer) {
  NetResetCursor();
  if (!newer) {
    NetPutByte(code);
    return;
  }
  NetPutByte(code == MsgJoin   ? uint8_t(MsgSessionJoin)
             : code == MsgSync ? uint8_t(MsgSessionSync)
             : code == MsgChat ? uint8_t(MsgSessionChat)
                               : code);
  NetPutLong(OwnSession());
}

void SendChat(const std::string& text) {
  BeginMessage(MsgChat, SpeaksNewer());
  NetPutString(text);
  NetSend(ServerHost, ServerPortNet);
}

void SendOrders() {
  BeginMessage(MsgOrders, true);
  NetPutLong(NextOrder - uint32_t(Outgoing));
  NetPutByte(uint8_t(Outgoing));
  for (int i = 0; i < Outgoing; ++i) {
    const TOutOrder& o = Outbox[i];
    NetPutByte(o.Code);
    if (o.Code == OrderPause) continue;
    NetPutWord(uint16_t(o.X1));
    NetPutWord(uint16_t(o.Y1));
    NetPutWord(uint16_t(o.X2));
    NetPutWord(uint16_t(o.Y2));
  }
  NetSend(ServerHost, ServerPortNet);
  SinceOrdersOut = 0;
}

// A new order or pause request of the newer protocol goes out at once, numbered, with
// those still waiting. A full outbox means the server has taken none of the last ones:
// it is gone, and this one is given up.
void QueueOrder(const TOutOrder& o) {
  if (Outgoing == OrdersPerMessage) return;
  OwnSession();
  Outbox[Outgoing++] = o;
  NextOrder += 1;
  SendOrders();
}

// The server has taken every order up to number `last`.
void TakeAcknowledgement(uint32_t last) {
  const uint32_t first = NextOrder - uint32_t(Outgoing);
  if (int32_t(last - first) < 0) return;
  const int taken = int(std::min<uint32_t>(last - first + 1, uint32_t(Outgoing)));
  for (int i = taken; i < Outgoing; ++i) Outbox[i - taken] = Outbox[i];
  Outgoing -= taken;
}

// The match this machine shows ends: its orders mean nothing in the next one, and the
// next match seats every machine anew.
void EndShownMatch() {
  MatchRunning = false;
  ResetMatch();
  RosterHeld = false;
  Outgoing = 0;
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

// A received message is read whole into these before anything of it is applied, so
// that a short or malformed datagram changes nothing.
TSeatEntry RosterEntries[MaxSeat + 1];
std::string ReceivedLines[LinesPerMessage];
TUnitRecord StateRecords[256];

// True when the roster was whole and taken.
bool TakeRoster() {
  if (!NetGetSeats(RosterEntries)) return false;
  const uint8_t seat = NetGetByte();
  if (!NetReadExactly() || seat < 1 || seat > MaxSeat) return false;
  TakeSeats(RosterEntries);
  LocalPlayer = seat;  // the seat the server gave this machine
  RosterHeld = true;
  if (StartHeard) MatchRunning = true;
  StartHeard = false;
  return true;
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

// A state message; one of the newer protocol also acknowledges this machine's orders.
void TakeState(bool newer) {
  uint8_t levels[MaxSeat + 1];
  for (uint8_t& level : levels) level = NetGetByte();
  const uint8_t k = NetGetByte();
  const uint16_t cursor = NetGetWord();
  for (int i = 0; i < k; ++i) StateRecords[i] = NetGetUnit(LocalPlayer);
  const int16_t cooldown = int16_t(NetGetWord());
  const uint32_t time = NetGetLong();
  const uint32_t energy = NetGetLong();
  const uint8_t pausedBy = NetGetByte();
  const uint32_t ordersTaken = newer ? NetGetLong() : 0;
  if (!NetReadExactly() || pausedBy > MaxSeat) return;
  for (int i = 0; i < k; ++i)
    if (!ValidRecord(StateRecords[i])) return;
  if (newer) TakeAcknowledgement(ordersTaken);
  // Until this machine plays the match, it does not know which seat's picture this is.
  if (!MatchRunning) return;
  // A message that the network let a later one overtake is old news: the match clock
  // never steps back. A time further back than any datagram can be delayed (it would
  // have shown the server as lost) is a match begun anew, whose end this machine missed:
  // the old one ends here as the server's word would have ended it, and the machine
  // joins the new one, whose roster may seat it elsewhere.
  if (time < MatchTime && MatchTime - time <= uint32_t(SilenceLimit)) return;
  if (time < MatchTime) {
    EndShownMatch();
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

void SendJoinAs(bool newer) {
  BeginMessage(MsgJoin, newer);
  NetPutByte(newer ? SessionVersion : ProtocolVersion);
  NetPutString(PlayerName);
  // During a match the seat keeps the team it plays in: a server that takes the team of
  // every join would otherwise move it to the one asked for in the lobby.
  NetPutByte(MatchRunning ? Players[LocalPlayer].Team : ClientTeam);
  NetPutBool(ClientReady);
  NetPutLong(MessageCount);  // confirms the lines this machine holds
  NetSend(ServerHost, ServerPortNet);
}

// While the protocol is unknown, the newer join goes first, and after a second the
// design's join beside it.
void SendJoin() {
  const bool newer = NewestProtocol >= SessionVersion;
  if (newer && ServerVersion != ProtocolVersion) SendJoinAs(true);
  if (!newer || ServerVersion == ProtocolVersion || (ServerVersion == 0 && AskedNewer >= AskNewerTicks))
    SendJoinAs(false);
}

void SendSync() {
  BeginMessage(MsgSync, SpeaksNewer());
  NetPutByte(UnitsPerUpdate);
  NetPutLong(MessageCount);
  NetSend(ServerHost, ServerPortNet);
}

}  // namespace

uint32_t OwnSession() {
  if (Session == 0 || SessionProcess != getpid()) {
    std::random_device random;
    do Session = random();
    while (Session == 0);  // 0 names no session
    SessionProcess = getpid();
    NextOrder = 1;
  }
  return Session;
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
    const bool chosenHere = SinceOwnSelection < RoundTripTicks && PreviousUnit.Hp > 0 &&
                            PreviousUnit.Owner == LocalPlayer;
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

bool ServerLost() { return ServerSilence >= SilenceLimit; }

uint8_t ServerProtocol() { return ServerVersion; }

uint8_t WatchingCount() { return WatchingHeard < WatchingLifetime ? Watchers : 0; }

bool JoiningMatch() { return StartHeard && !MatchRunning; }

void ResetClientSession() {
  ServerSilence = 0;
  ChatQueued = 0;
  RosterHeld = StartHeard = false;
  SinceOwnSelection = RoundTripTicks;
  ServerVersion = 0;
  AskedNewer = 0;
  Outgoing = 0;
  WatchingHeard = WatchingLifetime;
}

void ClientTick() {
  if (ServerSilence < SilenceLimit) {
    ServerSilence += 1;
    // A server silent this long in the lobby may have been replaced by one of another
    // version: the protocol is asked anew.
    if (ServerLost() && !MatchRunning) ServerVersion = 0, AskedNewer = 0;
  }
  // A lobby closes a seat that fell silent this long, and seats its machine anew.
  if (ServerLost() && !MatchRunning) RosterHeld = false;
  if (SinceOwnSelection < RoundTripTicks) SinceOwnSelection += 1;
  if (ChatOut < RoundTripTicks) ChatOut += 1;
  if (ServerVersion == 0 && AskedNewer < AskNewerTicks) AskedNewer += 1;
  if (SinceOrdersOut < OrderResendTicks) SinceOrdersOut += 1;
  if (WatchingHeard < WatchingLifetime) WatchingHeard += 1;
  // Everything waiting is taken in, up to a bound that keeps one tick short under a flood.
  for (int i = 0; i < MaxDatagramsPerTick && NetReceive() > 0; ++i) {
    if (NetSenderHost() != ServerHost || NetSenderPort() != ServerPortNet) continue;
    ServerSilence = 0;
    switch (NetGetByte()) {
      case MsgRoster:
        // a server that speaks the design's protocol alone, or chose it for this machine
        if (!SpeaksNewer() && TakeRoster()) ServerVersion = ProtocolVersion;
        break;
      case MsgSeated:
        if (ServerVersion != ProtocolVersion && NewestProtocol >= SessionVersion && TakeRoster())
          ServerVersion = SessionVersion;
        break;
      case MsgLines: TakeLines(); break;
      case MsgState: TakeState(false); break;
      case MsgSessionState:
        if (SpeaksNewer()) TakeState(true);
        break;
      case MsgStarted:
        if (NetReadExactly()) TakeStart();
        break;
      case MsgWatching:
        if (const uint8_t n = NetGetByte(); SpeaksNewer() && NetReadExactly()) Watchers = n, WatchingHeard = 0;
        break;
      case MsgStopped:
        if (!NetReadExactly()) break;
        StartHeard = false;
        if (MatchRunning) EndShownMatch();
        break;
      default: break;  // not a message a client handles
    }
  }
  if (Phase30 == ChatResendPhase && ChatQueued > 0) SendChat(ChatQueue[0]);
  if (Outgoing > 0 && SinceOrdersOut >= OrderResendTicks) SendOrders();
  const bool quiet = ServerSilence >= QuietTicks && (ServerSilence - QuietTicks) % SeatDoubtTicks == 0;
  if (SpeaksNewer() && MatchRunning && quiet && Phase30 != SyncPhase) SendSync();
  if (Phase30 != SyncPhase) return;
  // A machine that does not hear its server syncs and asks for its seat again: a server
  // that has ended the match says so, one still in it gives the seat back. The sync
  // goes first, so that the end, which resets the seats here, comes before the roster.
  // It asks long before it shows the server as lost, since the server gives up a
  // silent seat at about the same limit, and a seat the computer took hears nothing.
  if (MatchRunning) SendSync();
  if (!MatchRunning || ServerSilence >= SeatDoubtTicks) SendJoin();
}

void SendOrder(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t code) {
  if (!ClientConnected || ClientWatching) return;
  if (MatchRunning && SelectionOrder(code)) {
    SelectUnits(x1, y1, x2, y2, code, LocalPlayer);  // shown in this frame, not a round trip later
    SinceOwnSelection = 0;
  }
  if (SpeaksNewer()) {
    if (MatchRunning && code != OrderPause) QueueOrder(TOutOrder{code, x1, y1, x2, y2});
    return;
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
  if (!ClientConnected || ClientWatching) return;
  if (SpeaksNewer()) {
    if (MatchRunning) QueueOrder(TOutOrder{OrderPause, 0, 0, 0, 0});
    return;
  }
  NetResetCursor();
  NetPutByte(MsgPause);
  NetSend(ServerHost, ServerPortNet);
}

void SendChatLine(const std::string& text) {
  if (!ClientConnected || ClientWatching || ChatQueued == ChatQueueSize)
    return;  // a full queue: the server is long gone
  ChatQueue[ChatQueued++] = text;
  if (ChatQueued > 1) return;
  ChatOut = 0;
  SendChat(text);
}
