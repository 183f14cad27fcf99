// Sets up a headless match between computer seats through the same reset, start and
// tick the game uses; shared by kestrune-sim, the tests and the benchmarks.
#pragma once

#include <cstdint>

#include "core/state.h"

struct TSimOptions {
  int Seats = 4;           // seats 1..Seats are played, the others closed (Coop plays all)
  uint8_t Mode = 0;        // 0 Melee, 1 Coop
  bool LocalIdle = false;  // the local seat 1 is a human who gives no orders
  uint32_t Seed = 1;
  uint32_t Ticks = 100000;  // tick limit
  bool StopAtOutcome = false;
  uint8_t Levels[MaxSeat + 1] = {LevelNormal, LevelNormal, LevelNormal, LevelNormal, LevelNormal,
                                 LevelNormal, LevelNormal, LevelNormal, LevelNormal, LevelNormal,
                                 LevelNormal, LevelNormal, LevelNormal};  // the computer's level by seat
};

// Resets the lobby, seeds the generator, fills the seats and starts the match.
void SetUpSimMatch(const TSimOptions& options);
