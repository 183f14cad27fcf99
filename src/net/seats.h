// What the server remembers of remote machines and seats beyond the player table: who
// held each seat in the match (by host, name and port, or by the newer protocol's
// session), the orders of each seat, the machines sent away and the machines answered
// lately. The server's network step owns these tables; this module keeps them and
// finds a datagram's seat in them.
#pragma once

#include <cstdint>
#include <string>

#include "net/codec.h"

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
  bool Held;         // a remote human held the seat in the running match...
  uint32_t Host;     // ...from this host...
  std::string Name;  // ...under this name: only that machine may take the seat back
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
  uint32_t LastOrder;                 // the sequence number of the last order or pause request taken from it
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

extern TSeatMemory Memory[MaxSeat + 1];
extern TRefusal Refusals[MaxSeat + 1];
extern TAnswer Answers[AnswerMemory];
extern uint32_t ServerClock;  // server ticks since the port opened

// A seat that a machine of another host plays from afar.
bool RemoteHuman(uint8_t s);
// Keeps the memory in step with the table: who holds which seat in a match, and
// nothing of it once no match runs. A seat that a human held and that is no longer
// human was lost in this match, to silence or to a join we cannot speak with.
void RememberSeats();
// The seat held by the machine at host:port (network order), 0 for none. Hearing from
// a machine resets its seat's silence.
uint8_t FindPeerSeat(uint32_t host, uint16_t port);
// The seat held by the session, 0 for none. The seat follows its machine at once to the
// host and port the datagram came from, as a router may give the machine's flow a new
// port at any time; hearing from it resets the seat's silence.
uint8_t SessionSeat(uint32_t session, uint32_t host, uint16_t port);
// The seat that a version-16 machine at host:port lost to silence in this match, 0 for
// none: its machine is still there (its network came back), so its next sync or join
// takes the seat back.
uint8_t LostSeat(uint32_t host, uint16_t port);
// The seat that the session lost to silence in this match, 0 for none, from whatever
// host and port it comes back.
uint8_t LostSessionSeat(uint32_t session);
// The seat that a machine of this host and name held in this match and that a join
// from another port may take: a lost one first, else one still held that has been
// silent for TakeOverSilence (its game was restarted, or its router changed the port).
// A seat held for a name alone (HoldForName) is taken from any host.
uint8_t HeldSeat(uint32_t host, const std::string& name);
// A seat of a match continued from its replay, held for the player of that name until
// his machine joins from wherever it is.
void HoldForName(uint8_t s, const std::string& name);
// Whether host:port may be answered now: not answered within the last `ticks`, or
// answered before the match began (or ended), so that a start reaches every machine at
// its next join (and a finder learns of it), while a flood still brings back one answer
// in that time.
bool AnswerDue(const TAnswer (&log)[AnswerMemory], uint32_t host, uint16_t port, uint32_t ticks);
bool AnswerDue(uint32_t host, uint16_t port);
// Notes the answer in the entry of that machine, or else in the one answered longest ago.
void NoteAnswer(TAnswer (&log)[AnswerMemory], uint32_t host, uint16_t port);
void NoteAnswer(uint32_t host, uint16_t port);
// A machine is known again by its host and its port or name, or by its session.
bool Refused(uint32_t host, uint16_t port, const std::string& name, uint32_t session);
// The seat is held from now on by the session (0 for a version-16 machine). Another
// session numbers its orders afresh.
void HoldBySession(uint8_t s, uint32_t session);
// During a match, the machine that held seat s takes it back, under its new port or
// its old one: a game restarted, a router that changed the port, or a player whose
// network came back after the seat fell silent. What the computer did with the seat
// meanwhile stays.
void Rejoin(uint8_t s, uint32_t host, uint16_t port, uint32_t session);
// Gives host:port the first seat, other than the server's own, that no human holds;
// 0 when every such seat is held. The seat starts afresh: no name, not ready, nothing
// confirmed, no sweep asked for.
uint8_t AssignSeat(uint32_t host, uint16_t port);
// Whether the machine in seat s said in a lobby join that it was not ready, since it
// took the seat: its ready flag since then was given to this server, not brought along.
bool SaidNotReady(uint8_t s);
// The server's player took seat s away from its machine in the lobby: neither that
// machine's own joins nor those of a game of its host under its name, from any port,
// seat it again for a minute, or until the port is opened anew.
void RefuseMachine(uint8_t s);
// Forgets all of it; the port is (re)opened.
void ForgetSeats();
