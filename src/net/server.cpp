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
// A machine's joins are answered at most this often (about a second): each answer is a
// roster (and during a match a start), several times the join's size.
constexpr uint32_t AnswerTicks = 62;
// Machines answered within the last AnswerTicks that the server remembers: far more
// than the seats, so that only a machine answered long ago is forgotten early.
constexpr int AnswerMemory = 64;
constexpr uint32_t RefusalTicks = 3750;  // a minute at the game's pace
// A second of silence before a join of another port, with the seat's host and name,
// takes a seat still held: a restarted game, or a router that gave its flow a new
// port, waits that long; a second machine behind the same router, whose own seat
// speaks every 30 ticks, never takes it.
constexpr int16_t TakeOverSilence = 60;
// Under a flood the socket is drained up to this bound each tick: 300,000 datagrams a
// second leave about 4,800 waiting per 16 ms tick, and a stranger's datagram costs
// about a third of a microsecond here, so a tick that meets the bound stays near 5 ms.
// Draining less than arrives would leave the kernel to drop the seated machines'
// datagrams along with the flood.
constexpr int ServerDatagramsPerTick = 16384;
// Lines kept for machines that lack more than the message list holds; a machine
// further behind misses the oldest.
constexpr uint32_t LineHistory = 256;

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
  // ...and this port; 0 once the seat was lost to a join we cannot speak with, so that
  // only a seat lost to silence goes back to its machine's sync
  uint16_t Port;
  TOrderCopy Orders[OrderMemory];
  int NextOrder;
  std::string LastLine;    // the seat's last chat line that entered the list...
  uint32_t LastLineCount;  // ...the line count it made...
  uint32_t LastLineReset;  // ...in the list of this match reset
  bool SaidNotReady;       // a join of its machine in the lobby said not ready since it took the seat
};

// A machine whose seat the server's player took away in the lobby. A restarted game
// comes back on another port under the same name, so either one names it.
struct TRefusal {
  uint32_t Host;
  uint16_t Port;
  std::string Name;
  uint32_t Until;  // server tick; 0 for a free entry
};

// A machine that was answered, when, and whether a match ran then.
struct TAnswer {
  uint32_t Host;
  uint16_t Port;
  uint32_t At;  // server tick; 0 for a free entry
  bool InMatch;
};

TSeatMemory Memory[MaxSeat + 1];
TRefusal Refusals[MaxSeat + 1];
TAnswer Answers[AnswerMemory];
// Every line of the list since the last match reset, as far back as LineHistory: line
// number c (counting from 1) is History[(c - 1) % LineHistory].
std::string History[LineHistory];
uint32_t HistoryCount = 0;  // the lines taken into the history
uint32_t ServerClock = 0;   // server ticks since the port opened

// Keeps the memory in step with the table: who holds which seat in a match, and
// nothing of it once no match runs. A seat that a human held and that is no longer
// human was lost in this match, to silence or to a join we cannot speak with.
void RememberSeats() {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    TSeatMemory& M = Memory[s];
    if (!MatchRunning) {
      M.Held = false;
    } else if (RemoteHuman(s)) {
      M.Held = true;
      M.Host = Players[s].PeerHost;
      M.Port = Players[s].PeerPort;
      M.Name = Players[s].Name;
    }
  }
}

// The seat that host:port lost to silence in this match, 0 for none: its machine is
// still there (its network came back), so its next sync or join takes the seat back.
uint8_t LostSeat(uint32_t host, uint16_t port) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    const TSeatMemory& M = Memory[s];
    if (s != LocalPlayer && M.Held && !RemoteHuman(s) && M.Host == host && M.Port == port && port != 0) return s;
  }
  return 0;
}

// The seat that a machine of this host and name held in this match and that a join
// from another port may take: a lost one first, else one still held that has been
// silent for TakeOverSilence (its game was restarted, or its router changed the port).
uint8_t HeldSeat(uint32_t host, const std::string& name) {
  uint8_t live = 0;
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    const TSeatMemory& M = Memory[s];
    if (s == LocalPlayer || !M.Held || M.Host != host || M.Name != name) continue;
    if (!RemoteHuman(s)) return s;
    if (live == 0 && Players[s].Silence >= TakeOverSilence) live = s;
  }
  return live;
}

// Whether host:port may be answered now: not answered within the last AnswerTicks, or
// answered before the match began (or ended), so that a start reaches every machine at
// its next join, and a flood of joins still brings back one answer a second.
bool AnswerDue(uint32_t host, uint16_t port) {
  for (const TAnswer& a : Answers)
    if (a.At != 0 && a.Host == host && a.Port == port && ServerClock - a.At < AnswerTicks && a.InMatch == MatchRunning)
      return false;
  return true;
}

// Notes the answer in the entry of that machine, or else in the one answered longest ago.
void NoteAnswer(uint32_t host, uint16_t port) {
  TAnswer* entry = &Answers[0];
  for (TAnswer& a : Answers) {
    if (a.Host == host && a.Port == port) {
      entry = &a;
      break;
    }
    if (a.At < entry->At) entry = &a;
  }
  *entry = TAnswer{host, port, ServerClock, MatchRunning};
}

bool Refused(uint32_t host, uint16_t port, const std::string& name) {
  for (const TRefusal& r : Refusals)
    if (r.Until != 0 && r.Host == host && (r.Port == port || r.Name == name) && int32_t(r.Until - ServerClock) > 0)
      return true;
  return false;
}

// Takes lines added to the list since the last call into the history: the list holds
// the sixteen newest, and fewer than that are added between two calls.
void KeepLines() {
  if (MessageCount < HistoryCount) HistoryCount = 0;  // a match reset starts the count again
  const uint32_t first = std::max(HistoryCount + 1, MessageCount < MessageLineCount ? 1 : MessageCount - MessageLineCount + 1);
  for (uint32_t c = first; c <= MessageCount; ++c) History[(c - 1) % LineHistory] = MessageLines[MessageCount - c];
  HistoryCount = MessageCount;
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
  if (!AnswerDue(P.PeerHost, P.PeerPort)) return;
  NoteAnswer(P.PeerHost, P.PeerPort);
  // The roster goes out during a match too: a seat swapped just before the start must
  // reach its machine, or it would read its state messages as another seat's.
  SendRoster(s);
  if (MatchRunning) SendCode(MsgStarted, P.PeerHost, P.PeerPort);
}

void TakeSync(uint8_t s, uint8_t batch, uint32_t t) {
  TPlayer& P = Players[s];
  P.SyncBatch = batch == 0 ? 1 : batch;
  Confirm(P, t);
}

// During a match, the machine that held seat s takes it back, under its new port or
// its old one: a game restarted, a router that changed the port, or a player whose
// network came back after the seat fell silent. What the computer did with the seat
// meanwhile stays.
void Rejoin(uint8_t s, uint32_t host, uint16_t port) {
  TPlayer& P = Players[s];
  P.PeerHost = host;
  P.PeerPort = port;
  if (P.Controller != ControllerHuman) {
    P.Controller = ControllerHuman;
    SetSeatController(s);
    P.Name = Memory[s].Name;  // a sync names no one; a join names the player again
  }
  P.Silence = 0;
  P.MessagesAcked = 0;  // a restarted game holds no line; its join or sync says what it holds
}

// A datagram from a machine without a seat. Only a whole join of our version takes a
// seat, so that a stray datagram or a machine we cannot speak with never takes one
// from the computer: in the lobby the first seat no human holds, unless the server's
// player has just sent that machine away; during a match only the seat that machine
// held in it. A sync takes back only the seat its host:port lost to silence. A machine
// still playing a match that has ended here is told so.
void TakeStranger(uint8_t code, uint32_t host, uint16_t port) {
  if (code == MsgJoin) {
    TJoin j;
    if (NetGetByte() != ProtocolVersion || !ReadJoin(j)) return;
    if (MatchRunning) {
      const uint8_t lost = LostSeat(host, port);
      const uint8_t s = lost != 0 ? lost : HeldSeat(host, j.Name);
      if (s == 0) return;
      Rejoin(s, host, port);
      TakeJoin(s, j);
    } else if (!Refused(host, port, j.Name)) {
      const uint8_t s = AssignSeat(host, port);
      if (s != 0) TakeJoin(s, j);
    }
  } else if (code == MsgSync) {
    const uint8_t batch = NetGetByte();
    const uint32_t t = NetGetLong();
    if (!NetReadExactly()) return;
    if (!MatchRunning) {
      SendCode(MsgStopped, host, port);
    } else if (const uint8_t s = LostSeat(host, port); s != 0) {
      Rejoin(s, host, port);
      TakeSync(s, batch, t);
    }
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
      // line, an equal one is such a copy (or the network's). A match reset starts the
      // list and its count anew, and with them what the seat has said.
      TSeatMemory& M = Memory[s];
      if (line == M.LastLine && M.LastLineReset == MessageResets && P.MessagesAcked < M.LastLineCount) break;
      AddMessage(line);
      KeepLines();  // before a flood of lines pushes it out of the list
      M.LastLine = line;
      M.LastLineCount = MessageCount;
      M.LastLineReset = MessageResets;
      break;
    }
    case MsgJoin: {
      if (NetGetByte() != ProtocolVersion) {
        // A machine we cannot speak with: during a match the computer takes the seat
        // over, as it does a silent one, so that its units are never left without one.
        P.Controller = MatchRunning ? ControllerComputer : ControllerClosed;
        SetSeatController(s);
        Memory[s].Port = 0;  // nor do its syncs take the seat back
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
      TakeSync(s, batch, t);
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

// The oldest lines the seat has not confirmed, oldest first, with the count they bring
// the machine to: a machine that lacks more than one message holds gets the rest in
// the next ones, so that it skips none. Sending confirms nothing: only the machine's
// own count does.
void SendLines(uint8_t s) {
  const TPlayer& P = Players[s];
  const uint32_t oldest = HistoryCount > LineHistory ? HistoryCount - LineHistory + 1 : 1;
  const uint32_t first = std::max(P.MessagesAcked + 1, oldest);
  const uint32_t n = std::min<uint32_t>(HistoryCount - first + 1, LinesPerMessage);
  NetResetCursor();
  NetPutByte(MsgLines);
  NetPutLong(first + n - 1);
  NetPutByte(uint8_t(n));
  for (uint32_t c = first; c < first + n; ++c) NetPutString(History[(c - 1) % LineHistory]);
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
    if (r.Host == P.PeerHost && (r.Port == P.PeerPort || r.Name == P.Name)) {
      entry = &r;
      break;
    }
    if (int32_t(r.Until - ServerClock) < int32_t(entry->Until - ServerClock)) entry = &r;  // the one ending first
  }
  *entry = TRefusal{P.PeerHost, P.PeerPort, P.Name, ServerClock + RefusalTicks};
}

void ResetServerMemory() {
  for (TSeatMemory& M : Memory) M = TSeatMemory{};
  for (TRefusal& r : Refusals) r = TRefusal{};
  for (TAnswer& a : Answers) a = TAnswer{};
  for (std::string& line : History) line.reserve(256);  // so that keeping a line never allocates
  HistoryCount = 0;
  ServerClock = 0;
}

void TellMatchStart() {
  for (uint8_t s = 1; s <= MaxSeat; ++s)
    if (RemoteHuman(s)) {
      SendRoster(s);
      SendCode(MsgStarted, Players[s].PeerHost, Players[s].PeerPort);
      NoteAnswer(Players[s].PeerHost, Players[s].PeerPort);
    }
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
  KeepLines();
  // Everything waiting is taken in, up to a bound that keeps one tick short under a flood.
  for (int n = 0; n < ServerDatagramsPerTick && NetReceive() > 0; ++n) {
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
    if (Phase30 == 0 && Players[s].MessagesAcked < HistoryCount) SendLines(s);
  }
}
