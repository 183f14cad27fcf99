// The server's spectators: machines of the newer protocol that watch the match without
// a seat, named by their session. The server's network step owns the table; this module
// admits, refuses and forgets them and sends them the whole match, thinned so that they
// never cost the players anything, and the parts of the server's replay they copy.
#pragma once

#include <cstdint>
#include <string>

#include "net/session.h"

// A spectator's state goes out every this many ticks, half as often as a player's.
constexpr uint32_t SpectatorStateTicks = 4;

struct TSpectator {
  uint32_t Session;  // 0 for a free entry
  uint32_t Host;     // network order, followed to wherever its watch came from last
  uint16_t Port;
  std::string Name;
  int16_t Silence;  // ticks since its last watch; at SilenceLimit it is forgotten
  uint16_t Cursor;  // the last slot its sweep sent
  uint8_t Parts;    // replay parts sent it in this tick, at most ReplayPartsPerTick
  // Drawn at its admission: the key of the recording it is told is masked with it, so
  // that only a machine that hears the server at the spectator's address learns the key
  // that brings bytes.
  uint32_t Mask;
};
extern TSpectator Spectators[MostSpectators];

// The spectators admitted now.
uint8_t SpectatorCount();
// Whether the session watches here: such a machine takes no seat during a match.
bool Watching(uint32_t session);
// The session's watch ends: its game has left the watch for the lobby and joins to play.
void EndWatch(uint32_t session);
// A watch request, read after its code from host:port: admits a new session while
// there is room, and answers with the seats and the match (at most as often as a
// join is answered), or with the reason it is refused.
void TakeWatch(uint32_t host, uint16_t port);
// The recorder's file as the floor above reports it before every server tick: the file
// being written (empty when none is) and its bytes flushed. A new recording, or one
// continued, is served under a new key; the one closed is served whole until the next.
void ServeRecording(const std::string& path, uint32_t flushed);
// A replay ask, read after its code from host:port: an admitted spectator's, from where
// its watch came, is answered with a part, a few in a tick at most; any other with nothing.
void TakeReplayAsk(uint32_t host, uint16_t port);
// Every server tick: ages the spectators, forgets the silent ones, and during a match
// sends each its state every SpectatorStateTicks.
void SpectatorTick();
// The match began or ended here: every spectator is told at once.
void TellSpectatorsStart();
void TellSpectatorsStopped();
// Forgets every spectator; the port is (re)opened.
void ForgetSpectators();
