// Headless match set-up.
#include "match.h"

#include "core/setup.h"
#include "core/state.h"

void SetUpSimMatch(const TSimOptions& options) {
  GameType = GameSingle;
  GameMode = options.Mode;
  LocalPlayer = 1;
  MatchRunning = false;
  ResetMatch();
  // ResetMatch seeds from the clock; reseed and shuffle again so that a seed replays.
  RandomGenerator.seed(options.Seed);
  ShuffleStarts();
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    Players[p].Controller = p > options.Seats ? ControllerClosed : ControllerComputer;
    if (p == LocalPlayer && options.LocalIdle) Players[p].Controller = ControllerHuman;
    if (Players[p].Controller != ControllerHuman) SetSeatController(p);
  }
  ApplyTeams();
  MatchRunning = true;
  StartMatch();
}
