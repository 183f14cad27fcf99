// Watching a replay.
#include "app/watch.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "app/loop.h"
#include "app/startup.h"
#include "core/fog.h"
#include "core/state.h"
#include "core/tick.h"
#include "frame/legend.h"
#include "frame/panels.h"
#include "frame/world.h"
#include "net/session.h"
#include "net/watcher.h"
#include "render/screen.h"
#include "replay/copy.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "replay/seek.h"
#include "ui/keys.h"
#include "ui/notices.h"
#include "ui/viewer.h"

namespace {

// Ticks the scout plays at a time, and the part of a frame it may take: the rest of a
// 16 ms frame is the viewer's own.
constexpr uint32_t ScoutTicks = 120;
constexpr uint32_t ScoutMilliseconds = 8;

// The moment the spectator asked for, shown as it stands: a seek lands between two
// frames, so no explosion is under way, and the panel, composed one frame in four, is
// composed at once, held or not.
void SeekWatched() {
  SeekWanted = false;
  SeekTo(SeekTarget);
  ReplayOver = false;
  for (TEffect& e : Effects) e.Timer = 0;
  LightView();
  DrawCount = 0;
  ClearMinimap();  // the marks of this moment alone
  ShowSoughtUnits();
  if (PanelSurface && MinimapSurface) ComposePanel();
}

// A frame's ticks: as many as the speed asks, ending on a tick that rebuilds the panel
// as often as in play (every fourth one; at 2x every second frame). The frames of the
// ticks in between go undrawn, but their lists are emptied as a drawn frame would.
void PlayFrame() {
  if (ReplayHeld || ReplayOver) {
    ShowStandingUnits();  // no tick presents them, so they are shown for the view as it is now
    return;
  }
  const int align = ReplaySpeed < 4 ? ReplaySpeed : 4;
  // NOLINTNEXTLINE(clang-analyzer-core.DivideZero): ChangeSpeed keeps the speed at 1, 2, 4 or 8
  for (int ran = 0; ran < ReplaySpeed || Phase4 % align != 0; ++ran) {
    if (ran > 0) SkipFrame();
    if (!ReplayStep()) {
      ReplayOver = true;
      ShowStandingUnits();
      return;
    }
  }
}

void WatchLoop() {
  while (Running) {
    const uint32_t start = SDL_GetTicks();
    WatchFrame();
    // What the frame leaves of its time goes to taking snapshots ahead.
    while (SDL_GetTicks() - start < ScoutMilliseconds && ScoutAhead(ScoutTicks)) {
    }
    SDL_Delay(FrameDelay(SDL_GetTicks() - start));
  }
}

}  // namespace

void StartWatching() {
  ReplayFogFromFile = false;  // the spectator picks the view
  StartPlayback();
  StartSeeking();
  StartSpectating();
}

void WatchFrame() {
  SpectatorInput();
  // F12 saves the screen as the last frame left it, legend and all.
  if (ScreenshotWanted) {
    TakeScreenshot();
    ScreenshotWanted = false;
  }
  if (SeekWanted)
    SeekWatched();  // the frame shows where the seek landed
  else
    PlayFrame();
  if (ScreenSurface) {
    ComposeFrame();
    DrawReplayLegend();
    PresentScreen();
  }
}

void KeepWatchedReplay() {
  CopyWatchedReplays = RecordMatches;  // from the next part on, as a match's recording from the next match
  const TReplayCopy& c = ReplayCopy;
  KeepCopy(c.Begun, c.Taken, c.TakenSize, c.Ended, c.Whole);
  if (c.NoReplay) AddNotice("The server records no replay of this match");
}

int WatchLive(const TCommandLine& line) {
  if (!AssetsReadable()) return 1;
  ClientWatching = true;  // the endpoint that StartUp opens for --connect watches
  ResetWatcher();
  const bool shown = StartUp(line);
  const bool open = ClientConnected;
  if (Running && open) {
    StartLiveWatch();
    MainLoop();  // its frames are the watch's until the spectator quits
  }
  ShutDown();
  return shown && open ? 0 : 1;
}

int WatchReplay(const char* path, const TCommandLine& line) {
  std::string reason;
  if (!LoadReplay(path, Replay, reason)) {
    std::fprintf(stderr, "kestrune: %s\n", reason.c_str());
    return 1;
  }
  if (!AssetsReadable()) return 1;
  TCommandLine view;  // the window's mode and scale alone
  view.Fullscreen = line.Fullscreen;
  view.Scale = line.Scale;
  const bool shown = StartUp(view);
  if (Running) {
    StartWatching();
    WatchLoop();
  }
  ShutDown();
  return shown ? 0 : 1;
}
