// The state of a networked session that the lobby sets and the network code reads
// every tick. It belongs to the lobby in spirit, but lives here so that the network
// code, which the simulation's hooks reach, never depends on the user interface.
#pragma once

#include <cstdint>

extern bool ServerOpen;       // the server's endpoint is open (the lobby's Up)
extern bool ClientConnected;  // the client's endpoint is open (the lobby's Connect)
extern bool ClientWatching;   // ...to watch the server's matches without a seat (the lobby's Watch)
extern uint8_t ClientTeam;    // the team this client asks for, 1..12
extern bool ClientReady;      // this client's ready flag, sent with its join
constexpr uint8_t DefaultUnitsPerUpdate = 80;
extern uint8_t UnitsPerUpdate;          // unit records per state message this client asks for, never 0
constexpr uint8_t MostSpectators = 16;  // the server's table of them, the highest limit there is
constexpr uint8_t DefaultSpectators = 4;
// Spectators a server admits at most; 0 refuses them all. The settings or the server's
// command line set it.
extern uint8_t SpectatorLimit;
// The newest protocol this machine speaks: the newer one (17) by default, or only the
// design's (16), as a version-16 peer would, for tests and for measuring the two side by side.
extern uint8_t NewestProtocol;
