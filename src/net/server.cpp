// The server side of a LAN match.
#include "net/server.h"

#include <algorithm>
#include <string>

#include "core/messages.h"
#include "core/setup.h"
#include "core/state.h"
#include "net/codec.h"
#include "net/transport.h"

namespace {

bool RemoteHuman(uint8_t s) { return s != LocalPlayer && Players[s].Controller == ControllerHuman; }

// A network may deliver one datagram twice, the copies up to the spread of its delays
// apart (tens of milliseconds on a LAN, 80 ms in our lossy tests): at most five frames,
// plus the frame a copy lands in. A player needs longer than six frames to press the
// same button twice, so an equal order within this window is a copy.
constexpr uint32_t OrderCopyTicks = 6;
constexpr int OrderMemory = 4;  // orders remembered per seat, so that a copy is known after reordering
// A seated machine's joins during a match are answered at most this often (about a
// second): each answer is a roster and a start, several times the join's size.
constexpr uint32_t AnswerTicks = 62;
constexpr uint32_t RefusalTicks = 3750;  // a minute at the game's pace

struct TOrderCopy {
  uint32_t Tick;
  int16_t X1, Y1, X2, Y2;
  uint8_t Code;
};

// What the server remembers of a seat beyond the player table.
struct TSeatMemory {
  bool Held;          // a remote human held the seat in the running match...
  uint32_t Host;      // ...from this host...
  std::string Name;   // ...under this name: only that machine may take the seat back
  bool Answered;      // a join during this match was answered...
  uint32_t AnsweredAt;  // ...at this server tick
  TOrderCopy Orders[OrderMemory];
  int NextOrder;
  std::string LastLine;    // the seat's last chat line that entered the list...
  uint32_t LastLineCount;  // ...and the line count it made
  bool SaidNotReady;       // a join of its machine in the lobby said not ready since it took the seat
};

// A machine whose seat the server's player took away in the lobby.
struct TRefusal {
  uint32_t Host;
  uint16_t Port;
  uint32_t Until;  // server tick; 0 for a free entry
};

TSeatMemory Memory[MaxSeat + 1];
TRefusal Refusals[MaxSeat + 1];
uint32_t ServerClock = 0;  // server ticks since the port opened

// Keeps the memory in step with the table: who holds which seat in a match, and
// nothing of it once no match runs. A seat that a human held and that is no longer
// human was lost in this match, to silence or to a join we cannot speak with.
void RememberSeats() {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    TSeatMemory& M = Memory[s];
    // the count starts again at a match reset: a line of before says nothing now
    if (MessageCount < M.LastLineCount) M.LastLine.clear(), M.LastLineCount = 0;
    if (!MatchRunning) {
      M.Held = M.Answered = false;
    } else if (RemoteHuman(s)) {
      M.Held = true;
      M.Host = Players[s].PeerHost;
      M.Name = Players[s].Name;
    }
  }
}

// The seat that a machine of this host and name held in this match: lost since, or
// still held under another port (its game was restarted before the seat fell silent).
uint8_t HeldSeat(uint32_t host, const std::string& name) {
  for (uint8_t s = 1; s <= MaxSeat; ++s)
    if (s != LocalPlayer && Memory[s].Held && Memory[s].Host == host && Memory[s].Name == name) return s;
  return 0;
}

bool AnswerDue(uint8_t s) {
  const TSeatMemory& M = Memory[s];
  return !MatchRunning || !M.Answered || ServerClock - M.AnsweredAt >= AnswerTicks;
}

bool Refused(uint32_t host, uint16_t port) {
  for (const TRefusal& r : Refusals)
    if (r.Until != 0 && r.Host == host && r.Port == port) return int32_t(r.Until - ServerClock) > 0;
  return false;
}

// True for a copy of an order the seat gave within the window; a new order is remembered.
bool RepeatedOrder(uint8_t s, const TOrderCopy& o) {
  TSeatMemory& M = Memory[s];
  for (const TOrderCopy& m : M.Orders)
    if (m.Code == o.Code && m.X1 == o.X1 && m.Y1 == o.Y1 && m.X2 == o.X2 && m.Y2 == o.Y2 && m.Code != 0 &&
        o.Tick - m.Tick <= OrderCopyTicks)
      return true;
  M.Orders[M.NextOrder] = o;
  M.NextOrder = (M.NextOrder + 1) % OrderMemory;
  return false;
}

// What a join carries after its version byte.
struct TJoin {
  std::string Name;
  uint8_t Team;
  bool Ready;
  uint32_t Confirmed;  // the lines of the message list the machine holds
};

// Reads the rest of a join; false when it is not whole or asks for a team no player
// can have (team 0 would be the neutral seat's).
bool ReadJoin(TJoin& j) {
  // A name or a line longer than any player can type is cut to that length: the
  // roster and the message lines relay them, and a 256-character line would go out
  // with a length byte of 0.
  j.Name = NetGetString().substr(0, PlayerNameLength);
  j.Team = NetGetByte();
  j.Ready = NetGetBool();
  j.Confirmed = NetGetLong();
  return NetReadExactly() && j.Team >= 1 && j.Team <= MaxSeat;
}

// A machine confirms lines only up to what the list holds, and never takes one back.
void Confirm(TPlayer& p, uint32_t t) {
  if (p.MessagesAcked <= t && t <= MessageCount) p.MessagesAcked = t;
}

void SendCode(uint8_t code, uint32_t host, uint16_t port) {
  NetResetCursor();
  NetPutByte(code);
  NetSend(host, port);
}

void SendRoster(uint8_t s) {
  NetResetCursor();
  NetPutByte(MsgRoster);
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    const TPlayer& P = Players[p];
    NetPutString(P.Name);
    NetPutByte(P.Team);
    NetPutByte(P.Controller);
    NetPutBool(P.Ready != 0);
    NetPutWord(uint16_t(P.Silence));
  }
  NetPutByte(s);
  NetSend(Players[s].PeerHost, Players[s].PeerPort);
}

void TakeJoin(uint8_t s, const TJoin& j) {
  TPlayer& P = Players[s];
  P.Name = j.Name;
  if (!MatchRunning) P.Team = GameMode == ModeCoop ? 1 : j.Team;  // a match keeps its teams
  P.Ready = j.Ready;
  if (!MatchRunning && !j.Ready) Memory[s].SaidNotReady = true;
  Confirm(P, j.Confirmed);
  if (!AnswerDue(s)) return;
  // The roster goes out during a match too: a seat swapped just before the start must
  // reach its machine, or it would read its state messages as another seat's.
  SendRoster(s);
  if (!MatchRunning) return;
  SendCode(MsgStarted, P.PeerHost, P.PeerPort);
  Memory[s].Answered = true;
  Memory[s].AnsweredAt = ServerClock;
}

// During a match, the machine that held seat s takes it back under its new port: a
// game restarted, or a player whose network came back after the seat fell silent.
// What the computer did with the seat meanwhile stays.
void Rejoin(uint8_t s, const TJoin& j, uint32_t host, uint16_t port) {
  TPlayer& P = Players[s];
  P.PeerHost = host;
  P.PeerPort = port;
  if (P.Controller != ControllerHuman) {
    P.Controller = ControllerHuman;
    SetSeatController(s);
  }
  P.Silence = 0;
  P.MessagesAcked = 0;  // a restarted game holds no line; its join says what it holds
  TakeJoin(s, j);
}

// A datagram from a machine without a seat. Only a whole join of our version takes a
// seat, so that a stray datagram or a machine we cannot speak with never takes one
// from the computer: in the lobby the first seat no human holds, unless the server's
// player has just sent that machine away; during a match only the seat that machine
// held in it. A machine still playing a match that has ended here is told so.
void TakeStranger(uint8_t code, uint32_t host, uint16_t port) {
  if (code == MsgJoin) {
    TJoin j;
    if (NetGetByte() != ProtocolVersion || !ReadJoin(j)) return;
    if (MatchRunning) {
      const uint8_t s = HeldSeat(host, j.Name);
      if (s != 0 && AnswerDue(s)) Rejoin(s, j, host, port);
    } else if (!Refused(host, port)) {
      const uint8_t s = AssignSeat(host, port);
      if (s != 0) TakeJoin(s, j);
    }
  } else if (code == MsgSync && !MatchRunning) {
    NetGetByte();
    NetGetLong();
    if (NetReadExactly()) SendCode(MsgStopped, host, port);
  }
}

void TakeMessage(uint8_t s, uint8_t code, uint32_t host, uint16_t port) {
  TPlayer& P = Players[s];
  switch (code) {
    case MsgChat: {
      // the first character of every line names the seat that wrote it
      const std::string line = std::string(1, char(s)) + NetGetString().substr(0, ChatLineLength);
      if (!NetReadExactly()) break;
      // A machine sends its line again until it sees it relayed; until it confirms the
      // line, an equal one is such a copy (or the network's).
      TSeatMemory& M = Memory[s];
      if (line == M.LastLine && P.MessagesAcked < M.LastLineCount) break;
      AddMessage(line);
      M.LastLine = line;
      M.LastLineCount = MessageCount;
      break;
    }
    case MsgJoin: {
      if (NetGetByte() != ProtocolVersion) {
        // A machine we cannot speak with: during a match the computer takes the seat
        // over, as it does a silent one, so that its units are never left without one.
        P.Controller = MatchRunning ? ControllerComputer : ControllerClosed;
        SetSeatController(s);
        break;
      }
      TJoin j;
      if (ReadJoin(j)) TakeJoin(s, j);
      break;
    }
    case MsgCommand: {
      const int16_t x1 = int16_t(NetGetWord()), y1 = int16_t(NetGetWord());
      const int16_t x2 = int16_t(NetGetWord()), y2 = int16_t(NetGetWord());
      const uint8_t command = NetGetByte();
      if (!MatchRunning || !NetReadExactly()) break;
      if (RepeatedOrder(s, TOrderCopy{ServerClock, x1, y1, x2, y2, command})) break;
      // the next tick's player pass carries it out, as an order of the server's own player
      P.CmdX1 = x1, P.CmdY1 = y1, P.CmdX2 = x2, P.CmdY2 = y2;
      P.Command = command;
      break;
    }
    case MsgSync: {
      const uint8_t batch = NetGetByte();
      const uint32_t t = NetGetLong();
      if (!NetReadExactly()) break;
      if (!MatchRunning) {
        SendCode(MsgStopped, host, port);
        break;
      }
      P.SyncBatch = batch == 0 ? 1 : batch;
      Confirm(P, t);
      break;
    }
    case MsgPause:
      if (!MatchRunning || !NetReadExactly()) break;
      // a pause made on the server itself can be neither taken over nor lifted from afar
      if (PausedBy == s)
        PausedBy = 0;
      else if (PausedBy != LocalPlayer)
        PausedBy = s;
      break;
    default:
      break;  // not a message a server handles
  }
}

void SendState(uint8_t s) {
  TPlayer& P = Players[s];
  NetResetCursor();
  NetPutByte(MsgState);
  for (const TPlayer& p : Players) NetPutByte(p.Level);
  NetPutByte(P.SyncBatch);
  NetPutWord(P.SyncCursor);
  for (int k = 0; k < P.SyncBatch; ++k) {
    P.SyncCursor = NetNextSlot(P.SyncCursor);  // the sweep goes on from here next time
    NetPutUnit(Units[P.SyncCursor], s);
  }
  NetPutWord(uint16_t(P.BuildCooldown));
  NetPutLong(MatchTime);
  NetPutLong(P.Energy);
  NetPutByte(PausedBy);
  NetSend(P.PeerHost, P.PeerPort);
}

// The newest lines the seat has not confirmed, oldest first. Sending confirms nothing:
// only the machine's own count does.
void SendLines(uint8_t s) {
  const TPlayer& P = Players[s];
  const uint32_t n = std::min<uint32_t>(MessageCount - P.MessagesAcked, LinesPerMessage);
  NetResetCursor();
  NetPutByte(MsgLines);
  NetPutLong(MessageCount);
  NetPutByte(uint8_t(n));
  for (int i = int(n) - 1; i >= 0; --i) NetPutString(MessageLines[i]);
  NetSend(P.PeerHost, P.PeerPort);
}

}  // namespace

uint8_t FindPeerSeat(uint32_t host, uint16_t port) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    TPlayer& P = Players[s];
    if (RemoteHuman(s) && P.PeerHost == host && P.PeerPort == port) {
      P.Silence = 0;
      return s;
    }
  }
  return 0;
}

uint8_t AssignSeat(uint32_t host, uint16_t port) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    TPlayer& P = Players[s];
    if (s == LocalPlayer || P.Controller == ControllerHuman) continue;
    P.PeerHost = host;
    P.PeerPort = port;
    P.Controller = ControllerHuman;
    SetSeatController(s);
    P.MessagesAcked = 0;
    P.SyncBatch = 0;
    P.SyncCursor = 0;
    Memory[s].SaidNotReady = false;
    return s;
  }
  return 0;
}

bool SaidNotReady(uint8_t s) { return s >= 1 && s <= MaxSeat && Memory[s].SaidNotReady; }

void RefuseMachine(uint8_t s) {
  if (s < 1 || s > MaxSeat || !RemoteHuman(s)) return;
  const TPlayer& P = Players[s];
  TRefusal* entry = &Refusals[0];
  for (TRefusal& r : Refusals) {
    if (r.Host == P.PeerHost && r.Port == P.PeerPort) {
      entry = &r;
      break;
    }
    if (int32_t(r.Until - ServerClock) < int32_t(entry->Until - ServerClock)) entry = &r;  // the one ending first
  }
  *entry = TRefusal{P.PeerHost, P.PeerPort, ServerClock + RefusalTicks};
}

void ResetServerMemory() {
  for (TSeatMemory& M : Memory) M = TSeatMemory{};
  for (TRefusal& r : Refusals) r = TRefusal{};
  ServerClock = 0;
}

void SendStopped() {
  // No later message makes up for a lost one here, so it goes out a few times; a
  // client takes a repeat, with no match left to end, as nothing.
  constexpr int Copies = 3;
  for (int copy = 0; copy < Copies; ++copy)
    for (uint8_t s = 1; s <= MaxSeat; ++s)
      if (RemoteHuman(s)) SendCode(MsgStopped, Players[s].PeerHost, Players[s].PeerPort);
}

void ServerTick() {
  ServerClock += 1;
  RememberSeats();
  // Everything waiting is taken in, up to a bound that keeps one tick short under a flood.
  for (int n = 0; n < MaxDatagramsPerTick && NetReceive() > 0; ++n) {
    const uint32_t host = NetSenderHost();
    const uint16_t port = NetSenderPort();
    const uint8_t code = NetGetByte();
    const uint8_t seat = FindPeerSeat(host, port);
    if (seat == 0)
      TakeStranger(code, host, port);
    else
      TakeMessage(seat, code, host, port);
  }
  if (Phase30 % 2 == 1) return;  // the rest runs every second tick
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    if (!RemoteHuman(s)) continue;
    if (MatchRunning) SendState(s);
    if (Phase30 == 0 && Players[s].MessagesAcked < MessageCount) SendLines(s);
  }
}
