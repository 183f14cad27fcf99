// The server side of a LAN match.
#include "net/server.h"

#include <algorithm>
#include <string>

#include "core/messages.h"
#include "core/orders.h"
#include "core/setup.h"
#include "core/state.h"
#include "net/audience.h"
#include "net/codec.h"
#include "net/finder.h"
#include "net/seats.h"
#include "net/session.h"
#include "net/transport.h"

namespace {

// A network may deliver one datagram twice, the copies up to the spread of its delays
// apart (tens of milliseconds on a LAN, 80 ms in our lossy tests): at most five frames,
// plus the frame a copy lands in. A player needs longer than six frames to press the
// same button twice, so an equal order of a version-16 machine within this window is a
// copy. A newer machine numbers its orders, and no window is needed.
constexpr uint32_t OrderCopyTicks = 6;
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

// Every line of the list since the last match reset, as far back as LineHistory: line
// number c (counting from 1) is History[(c - 1) % LineHistory].
std::string History[LineHistory];
uint32_t HistoryCount = 0;  // the lines taken into the history

// Takes lines added to the list since the last call into the history: the list holds
// the sixteen newest, and fewer than that are added between two calls.
void KeepLines() {
  if (MessageCount < HistoryCount) HistoryCount = 0;  // a match reset starts the count again
  const uint32_t first =
      std::max(HistoryCount + 1, MessageCount < MessageLineCount ? 1 : MessageCount - MessageLineCount + 1);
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
  NetPutSeats();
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
    // A spectator takes no seat; in the lobby its join says that its game has left the
    // watch to play, and is taken as any other.
    if (Watching(session) && MatchRunning) return;
    EndWatch(session);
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
    case MsgOrders: TakeOrders(s); break;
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
    default: break;  // not a message a server handles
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

// How many watch, to a player whose machine speaks the newer protocol.
void SendWatching(uint8_t s, uint8_t count) {
  NetResetCursor();
  NetPutByte(MsgWatching);
  NetPutByte(count);
  NetSend(Players[s].PeerHost, Players[s].PeerPort);
}

}  // namespace

void ResetServerMemory() {
  ForgetSeats();
  ForgetFinders();
  ForgetSpectators();
  for (std::string& line : History) line.reserve(256);  // so that keeping a line never allocates
  HistoryCount = 0;
}

void TellMatchStart() {
  for (uint8_t s = 1; s <= MaxSeat; ++s)
    if (RemoteHuman(s)) {
      SendRoster(s);
      SendCode(MsgStarted, Players[s].PeerHost, Players[s].PeerPort);
      NoteAnswer(Players[s].PeerHost, Players[s].PeerPort);
    }
  TellSpectatorsStart();
}

void SendStopped() {
  // No later message makes up for a lost one here, so it goes out a few times; a
  // client takes a repeat, with no match left to end, as nothing.
  constexpr int Copies = 3;
  for (int copy = 0; copy < Copies; ++copy)
    for (uint8_t s = 1; s <= MaxSeat; ++s)
      if (RemoteHuman(s)) SendCode(MsgStopped, Players[s].PeerHost, Players[s].PeerPort);
  for (int copy = 0; copy < Copies; ++copy) TellSpectatorsStopped();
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
    if (code == MsgWatch && NewestProtocol >= SessionVersion) {
      TakeWatch(host, port);
      continue;
    }
    if (code == MsgReplayAsk && NewestProtocol >= SessionVersion) {
      TakeReplayAsk(host, port);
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
  SpectatorTick();
  if (Phase30 % 2 == 1) return;  // the rest runs every second tick
  // With nobody watching a player hears nothing of spectators: its traffic is as it was.
  const uint8_t watching = SpectatorCount();
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    if (!RemoteHuman(s)) continue;
    if (MatchRunning) SendState(s);
    if (Phase30 == SyncPhase && Players[s].MessagesAcked < HistoryCount) SendLines(s);
    if (Phase30 == SyncPhase && watching > 0 && Memory[s].Session != 0) SendWatching(s, watching);
  }
}
