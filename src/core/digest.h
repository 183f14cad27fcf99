// A fingerprint of the whole simulation state, so that a recorded match and its
// playback can be compared: every unit slot, the Factories' queues, every seat, the
// sighting alerts, the start positions, the generator and the match variables, hashed
// field by field.
#pragma once

#include <cstdint>

// 64-bit FNV-1a over the fields written out little-endian one by one (never over a
// record's memory, whose padding and strings are not the state). Left out is what a
// spectator changes without changing the match: the camera and what it shows (each
// unit's Visibility, the draw list, effects and beams), the fog grid, the network and
// lobby bookkeeping of the seats (names, ready flags, silence, addresses, message and
// sync counters), the orders still waiting in the seats, which count once executed, and
// MatchRunning, which the lobby's Reset clears just before the match's end is taken.
uint64_t StateDigest();
