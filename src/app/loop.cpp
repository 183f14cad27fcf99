// The main loop.
#include "app/loop.h"

#include <SDL.h>

#include "core/state.h"
#include "core/tick.h"
#include "render/world.h"
#include "ui/input.h"

void MainLoop() {
  while (Running) {
    uint32_t start = SDL_GetTicks();
    ProcessInput();
    SimTick();
    DrawFrame();
    // There is no catch-up: a slow frame simply makes the game slower.
    SDL_Delay(FrameDelay(SDL_GetTicks() - start));
  }
}
