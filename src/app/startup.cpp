// Start-up and shutdown.
#include "app/startup.h"

#include <SDL_net.h>

#include "core/setup.h"
#include "core/state.h"
#include "net/transport.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "render/assets.h"
#include "render/panels.h"
#include "render/screen.h"

void StartUp() {
  LoadSettings();  // first: it decides Fullscreen and the sound volume
  if (!OpenVideo()) {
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
  SaveSettings();
  ReleaseScreens();
  ReleaseGraphics();
  CloseVideo();  // every stand-in has been dropped by now, so the placeholder can go
  NetClose();
  CloseAudio();
  SDLNet_Quit();
  SDL_Quit();
}
