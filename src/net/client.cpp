// The client side of a LAN match.
#include "net/client.h"

#include <algorithm>

#include "core/messages.h"
#include "core/setup.h"
#include "core/units.h"
#include "net/codec.h"
#include "net/session.h"
#include "net/transport.h"

TUnit PreviousUnit;
int16_t ServerSilence = 0;

namespace {

// Chat lines typed on this machine that have not yet come back relayed, oldest first.
// Only the oldest is on its way, so that the lines reach the list in the order typed.
constexpr int ChatQueueSize = 8;
std::string ChatQueue[ChatQueueSize];
int ChatQueued = 0;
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

// A relayed line that is the oldest waiting line of this machine takes it off the queue,
// and the next one goes out at once.
void SeeRelayedLine(const std::string& line) {
  if (ChatQueued == 0 || line != std::string(1, char(LocalPlayer)) + ChatQueue[0].substr(0, ChatLineLength)) return;
  for (int i = 1; i < ChatQueued; ++i) ChatQueue[i - 1] = ChatQueue[i];
  ChatQueued -= 1;
  if (ChatQueued > 0) SendChat(ChatQueue[0]);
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
    if (own) {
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

  TPlayer& me = Players[LocalPlayer];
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
  NetPutByte(ClientTeam);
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

void ResetClientSession() {
  ServerSilence = 0;
  ChatQueued = 0;
}

void ClientTick() {
  if (ServerSilence < ServerSilenceLimit) ServerSilence += 1;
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
        if (NetReadExactly()) MatchRunning = true;
        break;
      case MsgStopped:
        if (NetReadExactly() && MatchRunning) {
          MatchRunning = false;
          ResetMatch();
        }
        break;
      default:
        break;  // not a message a client handles
    }
  }
  if (Phase30 == ChatResendPhase && ChatQueued > 0) SendChat(ChatQueue[0]);
  if (Phase30 != 0) return;
  // A machine that has lost its server asks for its seat again, and also syncs: a
  // server still in the match gives the seat back, one that has ended it says so.
  if (!MatchRunning || ServerLost()) SendJoin();
  if (MatchRunning) SendSync();
}

void SendOrder(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t code) {
  if (!ClientConnected) return;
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
  if (ChatQueued == 1) SendChat(text);
}
