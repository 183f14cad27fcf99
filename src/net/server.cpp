// The server side of a LAN match.
#include "net/server.h"

#include <algorithm>
#include <random>
#include <string>

#include "core/messages.h"
#include "core/orders.h"
#include "core/setup.h"
#include "core/state.h"
#include "net/codec.h"
#include "net/session.h"
#include "net/transport.h"

namespace {

bool RemoteHuman(uint8_t s) { return s != LocalPlayer && Players[s].Controller == ControllerHuman; }

// A network may deliver one datagram twice, the copies up to the spread of its delays
// apart (tens of milliseconds on a LAN, 80 ms in our lossy tests): at most five frames,
// plus the frame a copy lands in. A player needs longer than six frames to press the
// same button twice, so an equal order of a version-16 machine within this window is a
// copy. A newer machine numbers its orders, and no window is needed.
constexpr uint32_t OrderCopyTicks = 6;
constexpr int OrderMemory = 4;  // orders remembered per seat, so that a copy is known after reordering
// A machine's joins are answered at most this often (about a second): each answer is a
// roster (and during a match a start), several times the join's size.
constexpr uint32_t AnswerTicks = 62;
// Machines answered within the last AnswerTicks that the server remembers: far more
// than the seats, so that only a machine answered long ago is forgotten early.
constexpr int AnswerMemory = 64;
// A finder's host is answered at most this often (about four times a second): enough
// for a lobby and a --find of the same machine, and a flood of queries from one
// address, forged or not, brings back four small answers a second.
constexpr uint32_t FindAnswerTicks = 15;
// Finders answered in one tick, whatever their hosts: a flood under forged addresses
// brings back at most this many answers a tick.
constexpr int FindAnswersPerTick = 4;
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
// The find port carries only queries, each taken with a call to the system: a flood
// there is drained this far a tick, and the system drops the rest with no seat to lose.
constexpr int FindDatagramsPerTick = 256;
// Lines kept for machines that lack more than the message list holds; a machine
// further behind misses the oldest.
constexpr uint32_t LineHistory = 256;

struct TOrderCopy {
  uint32_t Tick;
  int16_t X1, Y1, X2, Y2;
  uint8_t Code;
};

// An order of a newer machine, taken in its sequence and waiting for a tick to run it:
// the tick runs one order per seat, and a resent message may bring several at once.
struct TTakenOrder {
  int16_t X1, Y1, X2, Y2;
  uint8_t Code;
};
constexpr int OrderBacklog = OrdersPerMessage;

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
  // The newer protocol's session that holds the seat, 0 for a version-16 machine. It
  // names the machine whatever its host and port, and stays while the seat is lost.
  uint32_t Session;
  uint32_t LastOrder;  // the sequence number of the last order or pause request taken from it
  TTakenOrder Backlog[OrderBacklog];  // its orders taken and not yet run, oldest first...
  int BacklogCount;                   // ...this many
};

// A machine whose seat the server's player took away in the lobby. A restarted game
// comes back on another port under the same name, so either one names it.
struct TRefusal {
  uint32_t Host;
  uint16_t Port;
  std::string Name;
  uint32_t Session;  // 0 for a version-16 machine
  uint32_t Until;    // server tick; 0 for a free entry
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
// Finders answered lately, by host alone (port 0): a query's source may be forged, and
// one host is answered at most once in FindAnswerTicks whatever ports it claims.
TAnswer FindAnswers[AnswerMemory];
uint32_t FindClock = 0;          // the server tick the count below is for...
int FindAnswersThisTick = 0;     // ...and the finders answered in it
uint32_t Instance = 0;           // names this server to finders while its port is open; 0 until asked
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
    if (!MatchRunning || !RemoteHuman(s)) M.BacklogCount = 0;  // the computer plays it, or nobody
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

// The seat held by the machine at host:port (network order), 0 for none. Hearing from
// a machine resets its seat's silence.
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

// The seat held by the session, 0 for none. The seat follows its machine at once to the
// host and port the datagram came from, as a router may give the machine's flow a new
// port at any time; hearing from it resets the seat's silence.
uint8_t SessionSeat(uint32_t session, uint32_t host, uint16_t port) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    TPlayer& P = Players[s];
    if (!RemoteHuman(s) || Memory[s].Session != session) continue;
    P.PeerHost = host;
    P.PeerPort = port;
    P.Silence = 0;
    return s;
  }
  return 0;
}

// The seat that a version-16 machine at host:port lost to silence in this match, 0 for
// none: its machine is still there (its network came back), so its next sync or join
// takes the seat back.
uint8_t LostSeat(uint32_t host, uint16_t port) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    const TSeatMemory& M = Memory[s];
    if (s != LocalPlayer && M.Held && !RemoteHuman(s) && M.Session == 0 && M.Host == host && M.Port == port && port != 0)
      return s;
  }
  return 0;
}

// The seat that the session lost to silence in this match, 0 for none, from whatever
// host and port it comes back.
uint8_t LostSessionSeat(uint32_t session) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    const TSeatMemory& M = Memory[s];
    if (s != LocalPlayer && M.Held && !RemoteHuman(s) && M.Session == session) return s;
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

// Whether host:port may be answered now: not answered within the last `ticks`, or
// answered before the match began (or ended), so that a start reaches every machine at
// its next join (and a finder learns of it), while a flood still brings back one answer
// in that time.
bool AnswerDue(const TAnswer (&log)[AnswerMemory], uint32_t host, uint16_t port, uint32_t ticks) {
  for (const TAnswer& a : log)
    if (a.At != 0 && a.Host == host && a.Port == port && ServerClock - a.At < ticks && a.InMatch == MatchRunning)
      return false;
  return true;
}
bool AnswerDue(uint32_t host, uint16_t port) { return AnswerDue(Answers, host, port, AnswerTicks); }

// Notes the answer in the entry of that machine, or else in the one answered longest ago.
void NoteAnswer(TAnswer (&log)[AnswerMemory], uint32_t host, uint16_t port) {
  TAnswer* entry = &log[0];
  for (TAnswer& a : log) {
    if (a.Host == host && a.Port == port) {
      entry = &a;
      break;
    }
    if (a.At < entry->At) entry = &a;
  }
  *entry = TAnswer{host, port, ServerClock, MatchRunning};
}
void NoteAnswer(uint32_t host, uint16_t port) { NoteAnswer(Answers, host, port); }

// A machine is known again by its host and its port or name, or by its session.
bool Refused(uint32_t host, uint16_t port, const std::string& name, uint32_t session) {
  for (const TRefusal& r : Refusals) {
    const bool same = (r.Host == host && (r.Port == port || r.Name == name)) || (session != 0 && r.Session == session);
    if (r.Until != 0 && same && int32_t(r.Until - ServerClock) > 0) return true;
  }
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
    if (m.Code == o.Code && m.X1 == o.X1 && m.Y1 == o.Y1 && m.X2 == o.X2 && m.Y2 == o.Y2 && m.Code != CmdNone &&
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

// A machine that joined by session is answered in the newer protocol, which tells it
// that this server speaks it.
void SendRoster(uint8_t s) {
  NetResetCursor();
  NetPutByte(Memory[s].Session != 0 ? MsgSeated : MsgRoster);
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

// The seat is held from now on by the session (0 for a version-16 machine). Another
// session numbers its orders afresh.
void HoldBySession(uint8_t s, uint32_t session) {
  TSeatMemory& M = Memory[s];
  if (M.Session == session) return;
  M.Session = session;
  M.LastOrder = 0;
  M.BacklogCount = 0;
}

// During a match, the machine that held seat s takes it back, under its new port or
// its old one: a game restarted, a router that changed the port, or a player whose
// network came back after the seat fell silent. What the computer did with the seat
// meanwhile stays.
void Rejoin(uint8_t s, uint32_t host, uint16_t port, uint32_t session) {
  TPlayer& P = Players[s];
  P.PeerHost = host;
  P.PeerPort = port;
  HoldBySession(s, session);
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
//
// A newer machine, named by its session (never 0), is treated alike, but whatever its
// port: its seat lost to silence goes back to the session. A machine that holds a seat
// here as a version-16 one has chosen that protocol, and its session join is not taken.
void TakeStranger(uint8_t code, uint32_t session, uint32_t host, uint16_t port) {
  if (code == MsgJoin || code == MsgSessionJoin) {
    TJoin j;
    if (NetGetByte() != (session != 0 ? SessionVersion : ProtocolVersion) || !ReadJoin(j)) return;
    if (session != 0 && FindPeerSeat(host, port) != 0) return;
    if (MatchRunning) {
      const uint8_t lost = session != 0 ? LostSessionSeat(session) : LostSeat(host, port);
      const uint8_t s = lost != 0 ? lost : HeldSeat(host, j.Name);
      if (s == 0) return;
      Rejoin(s, host, port, session);
      TakeJoin(s, j);
    } else if (!Refused(host, port, j.Name, session)) {
      const uint8_t s = AssignSeat(host, port);
      if (s == 0) return;
      HoldBySession(s, session);
      TakeJoin(s, j);
    }
  } else if (code == MsgSync || code == MsgSessionSync) {
    const uint8_t batch = NetGetByte();
    const uint32_t t = NetGetLong();
    if (!NetReadExactly()) return;
    if (!MatchRunning) {
      SendCode(MsgStopped, host, port);
    } else if (const uint8_t s = session != 0 ? LostSessionSeat(session) : LostSeat(host, port); s != 0) {
      Rejoin(s, host, port, session);
      TakeSync(s, batch, t);
    }
  }
}

// A pause request, as the seat's machine sent it.
void TogglePause(uint8_t s) {
  // a pause made on the server itself can be neither taken over nor lifted from afar
  if (PausedBy == s)
    PausedBy = 0;
  else if (PausedBy != LocalPlayer)
    PausedBy = s;
}

// The orders and pause requests a newer machine has not seen acknowledged, numbered from
// `first`: each number is taken once, in order, and one the server already took is a
// copy or a resend. A number beyond the next one means the machine gave up those between
// (a match ended on its side). Orders wait in the backlog for the ticks that run them;
// when it is full the rest stay unacknowledged, and the machine sends them again.
void TakeOrders(uint8_t s) {
  TSeatMemory& M = Memory[s];
  const uint32_t first = NetGetLong();
  const uint8_t n = NetGetByte();
  if (n < 1 || n > OrdersPerMessage) return;
  TTakenOrder entries[OrdersPerMessage];
  for (int i = 0; i < n; ++i) {
    TTakenOrder& e = entries[i];
    e.Code = NetGetByte();
    e.X1 = e.Y1 = e.X2 = e.Y2 = 0;
    if (e.Code == OrderPause) continue;
    e.X1 = int16_t(NetGetWord()), e.Y1 = int16_t(NetGetWord());
    e.X2 = int16_t(NetGetWord()), e.Y2 = int16_t(NetGetWord());
  }
  if (!MatchRunning || !NetReadExactly()) return;
  for (int i = 0; i < n; ++i) {
    const uint32_t number = first + uint32_t(i);
    if (int32_t(number - M.LastOrder) <= 0) continue;
    if (entries[i].Code == OrderPause)
      TogglePause(s);
    else if (M.BacklogCount < OrderBacklog)
      M.Backlog[M.BacklogCount++] = entries[i];
    else
      break;
    M.LastOrder = number;
  }
}

// The next waiting order of each newer machine goes to its seat's order of the next tick,
// as an order of the server's own player would, once the last one has run.
void HandOnOrders() {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    TSeatMemory& M = Memory[s];
    TPlayer& P = Players[s];
    if (M.BacklogCount == 0 || P.Command != 0) continue;
    const TTakenOrder o = M.Backlog[0];
    for (int i = 1; i < M.BacklogCount; ++i) M.Backlog[i - 1] = M.Backlog[i];
    M.BacklogCount -= 1;
    P.CmdX1 = o.X1, P.CmdY1 = o.Y1, P.CmdX2 = o.X2, P.CmdY2 = o.Y2;
    P.Command = o.Code;
  }
}

// A message from the machine in seat s; a newer machine's messages are read like the
// version-16 ones they stand for, after the session number that named the seat.
void TakeMessage(uint8_t s, uint8_t code, uint32_t host, uint16_t port) {
  TPlayer& P = Players[s];
  switch (code) {
    case MsgChat:
    case MsgSessionChat: {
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
    case MsgSessionJoin: {
      TJoin j;
      if (NetGetByte() == SessionVersion && ReadJoin(j)) TakeJoin(s, j);
      break;
    }
    case MsgJoin: {
      if (NetGetByte() != ProtocolVersion) {
        // A machine we cannot speak with: during a match the computer takes the seat
        // over, as it does a silent one, so that its units are never left without one.
        P.Controller = MatchRunning ? ControllerComputer : ControllerClosed;
        SetSeatController(s);
        Memory[s].Port = 0;  // nor do its syncs take the seat back
        Memory[s].Session = 0;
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
    case MsgOrders:
      TakeOrders(s);
      break;
    case MsgSync:
    case MsgSessionSync: {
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
      if (MatchRunning && NetReadExactly()) TogglePause(s);
      break;
    default:
      break;  // not a message a server handles
  }
}

// A newer machine's state also acknowledges the last order taken from it.
void SendState(uint8_t s) {
  TPlayer& P = Players[s];
  const TSeatMemory& M = Memory[s];
  NetResetCursor();
  NetPutByte(M.Session != 0 ? MsgSessionState : MsgState);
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
  if (M.Session != 0) NetPutLong(M.LastOrder);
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

// Seats held by players (the server's own with them when a human plays it), and the
// seats a machine that asks now would be given: none while a match runs.
uint8_t PlayersSeated() {
  uint8_t n = 0;
  for (uint8_t s = 1; s <= MaxSeat; ++s) n += Players[s].Controller == ControllerHuman;
  return n;
}
uint8_t SeatsOpen() {
  if (MatchRunning) return 0;
  uint8_t n = 0;
  for (uint8_t s = 1; s <= MaxSeat; ++s) n += s != LocalPlayer && Players[s].Controller != ControllerHuman;
  return n;
}

// A finder's query: answered from the server's own port, within the limits, and only
// when it is as long as a query is made, so that no answer is larger than what asked.
void AnswerFind(uint32_t host, uint16_t port) {
  if (NetLength < FindQuerySize) return;
  if (FindClock != ServerClock) FindClock = ServerClock, FindAnswersThisTick = 0;
  if (FindAnswersThisTick == FindAnswersPerTick || !AnswerDue(FindAnswers, host, 0, FindAnswerTicks)) return;
  FindAnswersThisTick += 1;
  NoteAnswer(FindAnswers, host, 0);
  if (Instance == 0) {
    std::random_device random;
    do Instance = random();
    while (Instance == 0);
  }
  NetResetCursor();
  NetPutByte(MsgFound);
  NetPutByte(NewestProtocol);
  NetPutLong(Instance);
  NetPutWord(NetBoundPort());
  NetPutByte(GameMode);
  NetPutByte(PlayersSeated());
  NetPutByte(SeatsOpen());
  NetPutBool(MatchRunning);
  NetPutString(Players[LocalPlayer].Name.substr(0, PlayerNameLength));
  NetSend(host, port);
}

}  // namespace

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
  *entry = TRefusal{P.PeerHost, P.PeerPort, P.Name, Memory[s].Session, ServerClock + RefusalTicks};
}

void ResetServerMemory() {
  for (TSeatMemory& M : Memory) M = TSeatMemory{};
  for (TRefusal& r : Refusals) r = TRefusal{};
  for (TAnswer& a : Answers) a = TAnswer{};
  for (TAnswer& a : FindAnswers) a = TAnswer{};
  FindAnswersThisTick = 0;
  Instance = 0;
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
    // a finder's query to this server alone, from any machine, seated or not
    if (code == MsgFind && NewestProtocol >= SessionVersion) {
      AnswerFind(host, port);
      continue;
    }
    // a newer machine's message names its session first; 0 names none
    const bool newer = code >= MsgSessionJoin && code <= MsgSessionChat && NewestProtocol >= SessionVersion;
    const uint32_t session = newer ? NetGetLong() : 0;
    if (newer && session == 0) continue;
    const uint8_t seat = newer ? SessionSeat(session, host, port) : FindPeerSeat(host, port);
    if (seat == 0)
      TakeStranger(code, session, host, port);
    else
      TakeMessage(seat, code, host, port);
  }
  // The broadcast queries of the find port, which only a server of the newer protocol
  // opens; nothing else is heard there.
  for (int n = 0; n < FindDatagramsPerTick && NetReceiveFind() > 0; ++n)
    if (NetGetByte() == MsgFind) AnswerFind(NetSenderHost(), NetSenderPort());
  HandOnOrders();
  if (Phase30 % 2 == 1) return;  // the rest runs every second tick
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    if (!RemoteHuman(s)) continue;
    if (MatchRunning) SendState(s);
    if (Phase30 == SyncPhase && Players[s].MessagesAcked < HistoryCount) SendLines(s);
  }
}
