// Finding servers on the LAN and on this machine. Every server of the newer protocol
// hears queries on the shared find port (net/transport.h) as well as on its own port;
// the finder sends one to the broadcast addresses of the LAN and of the loopback on
// the find port, or to one address it is given, and keeps what answers: each server's
// address, name, mode, seats and state. This module owns the table of servers found;
// the socket is the transport's.
#pragma once

#include <cstdint>
#include <string>

struct TFoundServer {
  uint32_t Host;      // network byte order: where the answer came from
  uint16_t Port;      // host byte order: the port it serves on
  uint32_t Instance;  // names the server, whatever address its answer came from
  std::string Name;   // the name on its own seat
  uint8_t Mode;       // ModeMelee or ModeCoop
  uint8_t Players;    // seats held by players
  uint8_t Open;       // seats a machine would be given now; none during a match
  bool Running;       // its match runs
  uint8_t Protocol;   // the newest protocol it speaks
  uint32_t Round;     // the last round of queries it answered
};

constexpr int MaxFound = 32;
extern TFoundServer Found[MaxFound];  // in the order first heard
extern int FoundCount;
// Whether queries go to the LAN's broadcast address as well as to this machine's
// servers. The programs set it; tests, which keep to the loopback, leave it off.
extern bool FindLan;
// Rounds of queries sent since the program started.
extern uint32_t FindRound;

void ClearFound();
// Begins a round: the query goes to `host`:`port` (network byte order), or, with host 0,
// to the find port of the loopback's broadcast address and, with FindLan, the LAN's.
// A broadcast address reaches every server there, a host's own port that server alone.
void AskForServers(uint32_t host = 0, uint16_t port = 0);
// Takes in the answers waiting on the find socket; what is not a whole answer of a
// server that can be joined is ignored.
void TakeFoundAnswers();
// Drops the servers that answered none of the last `rounds` rounds.
void ForgetSilentServers(uint32_t rounds);
// "a.b.c.d:port", as the address field takes it.
std::string FoundAddress(const TFoundServer& s);

// The server's side. A finder's query: answered from the server's own port, within the
// limits, and only when it is as long as a query is made, so that no answer is larger
// than what asked.
void AnswerFind(uint32_t host, uint16_t port);
// Forgets the finders answered and the server's instance; the port is (re)opened.
void ForgetFinders();
