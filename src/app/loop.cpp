// The main loop.
#include "app/loop.h"

#include <SDL.h>

#include "core/fog.h"
#include "core/state.h"
#include "core/tick.h"
#include "render/world.h"
#include "ui/hints.h"
#include "ui/input.h"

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
  // A match held by the help has no tick at all, so nothing of it is recorded and a
  // replay plays it as if the help had never been opened.
  if (HelpHoldsMatch())
    ShowStandingUnits();
  else
    SimTick();
  DrawFrame();
}
