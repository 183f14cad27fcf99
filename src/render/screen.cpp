// The window: the video set-up, the display-mode switch and the surfaces.
#include "render/screen.h"

#include "core/version.h"
#include "platform/settings.h"

SDL_Surface* ScreenSurface = nullptr;
SDL_Surface* PanelSurface = nullptr;
SDL_Surface* MinimapSurface = nullptr;
SDL_Surface* PlaceholderSurface = nullptr;
SDL_Event* EventBuffer = nullptr;
SDL_Rect* BlitRect = nullptr;
TSetVideoMode SetVideoMode = SDL_SetVideoMode;

// putenv keeps the string itself, so both live for the whole run. A name without a
// value removes the variable: a stale window position must not beat the centring.
static char WindowPosUnset[] = "SDL_VIDEO_WINDOW_POS";
static char WindowCentred[] = "SDL_VIDEO_CENTERED=1";

static SDL_Surface* CreateSurface(int width, int height) {
  return SDL_CreateRGBSurface(0, width, height, ScreenDepth, 0, 0, 0, 0);
}

static SDL_Surface* SetMode() {
  return SetVideoMode(ScreenWidth, ScreenHeight, ScreenDepth, Fullscreen ? SDL_FULLSCREEN : 0);
}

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

bool OpenVideo() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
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
