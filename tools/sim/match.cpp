// Headless match set-up.
#include "match.h"

#include "core/setup.h"
#include "core/state.h"

void SetUpSimMatch(const TSimOptions& options) {
  GameType = GameSingle;
  GameMode = options.Mode;
  LocalPlayer = 1;
  MatchRunning = false;
  // A reset leaves the frame counters and cooldowns running; a replayable match starts
  // them from zero.
  Phase4 = Phase30 = 0;
  FogColumn = 0;
  AlarmCooldown = 0;
  for (TPlayer& p : Players) p.BuildCooldown = 0;
  ResetMatch();
  SeedMatch(options.Seed);  // in place of the clock's seed of the reset
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    Players[p].Controller = p > options.Seats ? ControllerClosed : ControllerComputer;
    if (p == LocalPlayer && options.LocalIdle) Players[p].Controller = ControllerHuman;
    if (Players[p].Controller != ControllerHuman) SetSeatController(p);
  }
  ApplyTeams();
  for (uint8_t p = 0; p <= MaxSeat; ++p) ComputerLevel[p] = options.Levels[p];
  MatchRunning = true;
  StartMatch();
}
