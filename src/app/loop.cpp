// The main loop.
#include "app/loop.h"

#include <SDL.h>

#include "app/watch.h"
#include "core/fog.h"
#include "core/inputs.h"
#include "core/state.h"
#include "core/tick.h"
#include "frame/world.h"
#include "ui/hints.h"
#include "ui/input.h"
#include "ui/lobby.h"
#include "ui/viewer.h"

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
  // A live watch, from --watch or the lobby's Watch, has frames of its own until it ends.
  if (WatchingLive) {
    WatchLiveFrame();
    return;
  }
  ProcessInput();
  UpdateHints();  // between the input and the tick, while this frame's order still waits in the seat
  LoopTick();
  StepLobbyWatch();                // the server's answer to the lobby's Watch came with this tick
  if (!WatchingLive) DrawFrame();  // the watch draws from its first frame on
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
