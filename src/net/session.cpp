// The networked session's lobby-facing state.
#include "net/session.h"

#include "net/codec.h"

bool ServerOpen = false;
bool ClientConnected = false;
bool ClientWatching = false;
uint8_t ClientTeam = 1;
bool ClientReady = false;
uint8_t UnitsPerUpdate = DefaultUnitsPerUpdate;
// NetOpen checks this: below SessionVersion, a server opens no find socket and hears no broadcast
// queries.
uint8_t NewestProtocol = SessionVersion;
uint8_t SpectatorLimit = DefaultSpectators;
