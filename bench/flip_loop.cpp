// The floor of the lobby's CPU: a window of the game's size and caption whose loop only
// takes its events and flips, at the game's pace, until a key or the window's close.
#include <SDL.h>

#include "core/tick.h"
#include "core/version.h"

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Surface* window = SDL_SetVideoMode(800, 600, 32, 0);
  if (!window) return 1;
  SDL_WM_SetCaption(GameTitle, nullptr);
  for (bool running = true; running;) {
    const uint32_t start = SDL_GetTicks();
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT || event.type == SDL_KEYDOWN) running = false;
    SDL_Flip(window);
    SDL_Delay(FrameDelay(SDL_GetTicks() - start));
  }
  SDL_Quit();
  return 0;
}
