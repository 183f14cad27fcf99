// Input events.
#include "ui/input.h"

#include <SDL.h>

#include "core/state.h"
#include "platform/startup.h"

uint8_t PanelCol = 0, PanelRow = 0;
uint8_t ScrollSpeed = 30;
bool MouseScroll = true;

void ProcessInput() { PollEvents(); }

void PollEvents() {
  while (SDL_PollEvent(EventBuffer)) {
    // SDL also turns SIGINT and SIGTERM into this event.
    if (EventBuffer->type == SDL_QUIT) Running = false;
  }
}
