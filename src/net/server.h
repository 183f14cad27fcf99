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
