// A spectator's side of a live match: it asks the server to watch every 30 ticks, takes
// the seats, the match's start and end and the whole unit table from its answers, sends
// no order, and copies the server's replay part by part. This module owns the answers and
// the copy's progress; the view, its fog and the copy's file are the front end's.
#pragma once

#include <cstdint>
#include <string>

#include "net/codec.h"

extern bool WatchAdmitted;        // the server has admitted this machine since the connection began
extern std::string WatchRefusal;  // why the server refused it last, empty while admitted or unanswered

// A copy that would grow past this many bytes is given up: no match of ours comes near it.
constexpr uint32_t MostReplayCopy = 64u << 20;
// A caught-up copy asks again, and a copy whose parts stopped coming asks anew, after this many ticks.
constexpr int16_t ReplayAskTicks = 15;

// The copy of the server's replay: its file is the server's, byte for byte.
struct TReplayCopy {
  uint32_t Key;     // the server's key of the recording copied, 0 before the first part
  uint32_t Next;    // the bytes taken: the offset asked for next
  uint32_t Whole;   // the bytes taken up to where the server's file was last flushed, whole records
  bool Done;        // the copy is whole, or given up: nothing more of this key is taken
  bool Unrecorded;  // the server records no replay of the match watched now
  // What this tick brought, at most one of a beginning and an end:
  bool Begun;     // a new key: a new copy from its first byte
  bool Ended;     // the copy is over, to keep to its first Whole bytes (all of it when whole, none when given up)
  bool NoReplay;  // the server has just said that it records no replay of this match
  int TakenSize;  // bytes taken, which end at Next
  uint8_t Taken[ReplayPartsPerTick * ReplayPartBytes];
};
extern bool CopyWatchedReplays;  // the spectator copies the replays (the game's "rec", set by the game)
extern TReplayCopy ReplayCopy;

// The connection to watch begins afresh: unanswered, nothing refused.
void ResetWatcher();
// The spectator's network step, early in every tick, in place of the client's.
void WatcherTick();
