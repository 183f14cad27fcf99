// The world view of a headless match.
#include "shot.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/startup.h"
#include "core/state.h"
#include "frame/world.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "render/screen.h"

bool OpenShot() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // a shot is silent; no sound device is asked for
  if (!FileExists(AssetPath("graphics", "back.bmp")))
    std::fprintf(stderr, "kestrune-sim: no graphics in this folder, sprites are left out (see log.txt)\n");
  Fullscreen = true;  // the first switch opens a window, not the whole (dummy) screen
  StartUp();
  return Running;
}

void AimShot(const TShotOptions& shot) {
  if (!shot.Fog) {
    FogEnabled = false;
    std::memset(Fog, 2, sizeof Fog);
  }
  if (shot.AtPoint) {
    CentreCamera(shot.X, shot.Y);
    return;
  }
  for (uint16_t i = 1; i <= MaxUnits; ++i)
    if (Units[i].Hp > 0 && Units[i].Owner == shot.Seat && Units[i].Kind == KindFactory) {
      CentreCamera(Units[i].X, Units[i].Y);
      return;
    }
  // No Factory (a closed seat, or the neutral seat in Melee): its start, or the centre.
  if (shot.Seat >= 1)
    CentreCamera(StartX[shot.Seat], StartY[shot.Seat]);
  else
    CentreCamera(MapSize / 2, MapSize / 2);
}

void FrameBeforeTick(uint32_t ticksLeft) {
  if (Phase4 == 0 && ticksLeft < 4)
    ComposeFrame();
  else
    SkipFrame();
}

bool TakeShot(const TShotOptions& shot) {
  ComposeFrame();
  const bool written = SDL_SaveBMP(ScreenSurface, shot.Path.c_str()) == 0;
  if (!written) std::fprintf(stderr, "kestrune-sim: cannot write %s\n", shot.Path.c_str());
  ShutDown();
  return written;
}
