// The main loop.
#include "app/loop.h"

#include <SDL.h>

#include "core/fog.h"
#include "core/inputs.h"
#include "core/state.h"
#include "core/tick.h"
#include "frame/world.h"
#include "ui/hints.h"
#include "ui/input.h"

namespace {

// Alone against the computer nobody is left to play for once the match is decided.
bool SinglePlayerDecided() { return GameType == GameSingle && MatchRunning && Outcome != 0; }

}  // namespace

void MainLoop() {
  while (Running) {
    uint32_t start = SDL_GetTicks();
    RunFrame();
    // There is no catch-up: a slow frame simply makes the game slower.
    SDL_Delay(FrameDelay(SDL_GetTicks() - start));
  }
}

void RunFrame() {
  ProcessInput();
  UpdateHints();  // between the input and the tick, while this frame's order still waits in the seat
  LoopTick();
  DrawFrame();
}

void LoopTick() {
  // A match held by the help has no tick at all, so nothing of it is recorded and a
  // replay plays it as if the help had never been opened.
  if (HelpHoldsMatch()) {
    ShowStandingUnits();
    return;
  }
  if (SinglePlayerDecided()) {
    StandingTick();
    return;
  }
  SimTick();
  // The replay ends with the tick that decided the match, on the state it left; the
  // Reset that follows finds it ended and writes no second end.
  if (SinglePlayerDecided()) EndInputs();
}
