// The window: the video set-up, the display-mode switch and the surfaces.
#include "render/screen.h"

#include <cstdlib>
#include <cstring>

#include "core/version.h"
#include "platform/settings.h"

SDL_Surface* ScreenSurface = nullptr;
SDL_Surface* PanelSurface = nullptr;
SDL_Surface* MinimapSurface = nullptr;
SDL_Surface* PlaceholderSurface = nullptr;
SDL_Event* EventBuffer = nullptr;
SDL_Rect* BlitRect = nullptr;
TSetVideoMode SetVideoMode = SDL_SetVideoMode;

namespace {

// putenv keeps the string itself, so both live for the whole run. A name without a
// value removes the variable: a stale window position must not beat the centring.
char WindowPosUnset[] = "SDL_VIDEO_WINDOW_POS";
char WindowCentred[] = "SDL_VIDEO_CENTERED=1";

SDL_Surface* CreateSurface(int width, int height) {
  return SDL_CreateRGBSurface(0, width, height, ScreenDepth, 0, 0, 0, 0);
}

SDL_Surface* SetMode() {
  return SetVideoMode(ScreenWidth, ScreenHeight, ScreenDepth, Fullscreen ? SDL_FULLSCREEN : 0);
}

}  // namespace

void ToggleVideoMode() {
  bool hadScreen = ScreenSurface != nullptr;
  Fullscreen = !Fullscreen;
  ScreenSurface = SetMode();
  // At start-up there is no previous mode and the failure is fatal there. During play
  // the old screen is already gone, so go back to the mode that worked; if even that
  // is refused there is nothing left to draw on and the loop must end.
  if (ScreenSurface || !hadScreen) return;
  Fullscreen = !Fullscreen;
  ScreenSurface = SetMode();
  if (!ScreenSurface) Running = false;
}

void ReleaseSurface(SDL_Surface* surface) {
  if (surface && surface != PlaceholderSurface) SDL_FreeSurface(surface);
}

// SDL 1.2's drivers that draw in characters on a terminal.
const char* const TextModeDrivers[] = {"aalib", "caca"};

std::string VideoFault(const char* chosen, const char* display, const char* picked) {
  if (chosen) return {};
  if (!display || !*display) return "no display: DISPLAY is not set";
  if (picked)
    for (const char* driver : TextModeDrivers)
      if (std::strcmp(picked, driver) == 0)
        return std::string("no display: SDL found only the text-mode video driver ") + picked;
  return {};
}

bool OpenVideo() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  std::string fault = VideoFault(chosen, display, nullptr);
  if (fault.empty()) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    char picked[32] = "";
    SDL_VideoDriverName(picked, sizeof picked);
    fault = VideoFault(chosen, display, picked);
    // A text-mode driver has taken the terminal: give it back before anything is said.
    if (!fault.empty()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  if (!fault.empty()) {
    SDL_SetError("%s", fault.c_str());
    return false;
  }
  SDL_putenv(WindowPosUnset);
  SDL_putenv(WindowCentred);
  ToggleVideoMode();
  if (!ScreenSurface) return false;
  PlaceholderSurface = CreateSurface(1, 1);
  if (!PlaceholderSurface) return false;
  PanelSurface = CreateSurface(161, ScreenHeight);
  if (!PanelSurface) PanelSurface = PlaceholderSurface;
  MinimapSurface = CreateSurface(159, 159);
  if (!MinimapSurface) MinimapSurface = PlaceholderSurface;
  SDL_ShowCursor(SDL_DISABLE);  // the game draws its own pointer
  SDL_WM_SetCaption(GameTitle, nullptr);
  EventBuffer = new SDL_Event;
  BlitRect = new SDL_Rect;
  return true;
}

void ReleaseScreens() {
  ReleaseSurface(ScreenSurface);
  ReleaseSurface(MinimapSurface);
  ReleaseSurface(PanelSurface);
  ScreenSurface = MinimapSurface = PanelSurface = nullptr;
}

void CloseVideo() {
  SDL_FreeSurface(PlaceholderSurface);
  PlaceholderSurface = nullptr;
  delete EventBuffer;
  delete BlitRect;
  EventBuffer = nullptr;
  BlitRect = nullptr;
}
