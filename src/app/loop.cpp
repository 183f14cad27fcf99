// The main loop.
#include "app/loop.h"

#include <SDL.h>

#include "core/fog.h"
#include "core/inputs.h"
#include "core/state.h"
#include "core/tick.h"
#include "frame/legend.h"
#include "frame/panels.h"
#include "frame/world.h"
#include "net/client.h"
#include "net/transport.h"
#include "net/watcher.h"
#include "render/screen.h"
#include "ui/hints.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/lobby.h"
#include "ui/notices.h"
#include "ui/viewer.h"

namespace {

// Alone against the computer nobody is left to play for once the match is decided.
bool SinglePlayerDecided() { return GameType == GameSingle && MatchRunning && Outcome != 0; }

// For a watch begun at the lobby, after every tick: the server's admission starts the
// live watch, and a refusal, or no answer for 300 ticks, takes the player back to the
// lobby with a notice of why.
void StepLobbyWatch() {
  if (!WatchFromLobby) return;  // --watch shows a refusal in its legend and waits on
  if (!WatchRefusal.empty()) {
    AddNoticeLines(WatchRefusal);
    LeaveWatch();
  } else if (!WatchingLive && ServerLost()) {
    AddNoticef("No answer from %s", AddressText.c_str());
    LeaveWatch();
  } else if (!WatchingLive && WatchAdmitted) {
    StartLiveWatch();
  }
}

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

void WatchLiveFrame() {
  SpectatorInput();
  if (!WatchingLive) {
    LeaveWatch();  // Escape, then Space in a watch begun at the lobby: the next frame is the lobby's
    return;
  }
  if (ScreenshotWanted) {
    TakeScreenshot();
    ScreenshotWanted = false;
  }
  SimTick();  // the watcher's step first in it, then the units slide toward what it took
  StepLobbyWatch();
  if (!WatchingLive) return;  // refused: back to the lobby, which says why
  if (!MatchRunning) ShowStandingUnits();
  if (ScreenSurface) {
    ComposeFrame();
    DrawReplayLegend();
    PresentScreen();
  }
}
