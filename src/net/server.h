// The server side of a LAN match. Remote machines hold seats of the player table,
// named by their host and port; the server takes in their joins, orders, pause
// requests and chat lines, and sends them the roster, the match state and the lines
// of the message list; it answers the finders' queries (net/finder.h). It reads and
// writes the simulation's tables directly, and keeps its own memory of seats (who held
// them in the match, recent orders and chat lines, machines sent away, who said not
// ready), of the machines and finders it answered lately, and of the lines of the
// match, so that a lossy network or a restarted game cost no seat and no line, no copy
// acts twice, and no stranger is answered more than it sends.
#pragma once

#include <cstdint>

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
// Forgets what the server remembers of machines and seats beyond the player table;
// the port is (re)opened.
void ResetServerMemory();
// The match has just begun: every seated machine is told at once, its roster first,
// rather than at its next join.
void TellMatchStart();
// The server stops: every remote human is told so with the message that ends a
// client's match, as a sync is answered once no match runs.
void SendStopped();
// The server's network step, last in every tick: drains the socket and the find socket,
// then, every second tick, sends each remote human its state (during a match) and,
// every 30 ticks, the lines it lacks.
void ServerTick();
