// The loading screen.
#include "render/panels.h"

#include <SDL.h>

#include "platform/startup.h"
#include "render/text.h"

// Call only once a video mode is set: ScreenSurface is dereferenced for its pixel format before
// anything is drawn.
void ShowLoadingScreen() {
  SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
  DrawText(ScreenSurface, 400, 300, "LOADING...", AlignCenter, ColorWhite, 0);
  SDL_Flip(ScreenSurface);
}
