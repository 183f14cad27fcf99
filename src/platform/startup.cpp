// Start-up, shutdown and the display-mode switch.
#include "platform/startup.h"

#include <SDL_net.h>

#include <string>

#include "core/inputs.h"
#include "core/setup.h"
#include "net/transport.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "render/assets.h"
#include "render/panels.h"

SDL_Surface* ScreenSurface = nullptr;
SDL_Surface* PanelSurface = nullptr;
SDL_Surface* MinimapSurface = nullptr;
SDL_Surface* PlaceholderSurface = nullptr;
SDL_Event* EventBuffer = nullptr;
SDL_Rect* BlitRect = nullptr;
bool Fullscreen = true;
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

// The window, the off-screen surfaces and the scratch records; false when the
// program cannot show anything at all.
static bool StartVideo() {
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
  SDL_WM_SetCaption((std::string("Kestrune ") + GameVersion).c_str(), nullptr);
  EventBuffer = new SDL_Event;
  BlitRect = new SDL_Rect;
  return true;
}

void StartUp() {
  LoadSettings();  // first: it decides Fullscreen and the sound volume
  if (!StartVideo()) {
    Running = false;
    return;
  }
  // Audio writes Running too, and the network library below has the last word, so a
  // machine without sound still plays.
  OpenAudio();
  Running = SDLNet_Init() == 0;
  SDL_EnableUNICODE(1);  // key events carry the typed character for the text fields
  LoadGraphics();
  ResetMatch();
  ShowLoadingScreen();
}

void ShutDown() {
  EndInputs();  // a match still under way ends with the program, and its replay with it
  SaveSettings();
  ReleaseSurface(ScreenSurface);
  ReleaseSurface(MinimapSurface);
  ReleaseSurface(PanelSurface);
  ReleaseGraphics();
  // Every stand-in has been dropped by now, so the placeholder itself can go.
  SDL_FreeSurface(PlaceholderSurface);
  ScreenSurface = MinimapSurface = PanelSurface = PlaceholderSurface = nullptr;
  delete EventBuffer;
  delete BlitRect;
  EventBuffer = nullptr;
  BlitRect = nullptr;
  NetClose();
  CloseAudio();
  SDLNet_Quit();
  SDL_Quit();
}
