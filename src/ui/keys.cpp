// The frame's key, button and pointer states.
#include "ui/keys.h"

#include <cmath>

#include "core/state.h"

// Stores the input state shared between frames and ages the key bytes; ageing comes before new
// events, so a 1 or 2 seen afterwards was set this frame.
TKeyState ArrowUpKey = 0, ArrowDownKey = 0, ArrowLeftKey = 0, ArrowRightKey = 0;
TKeyState LeftButton = 0, RightButton = 0;
TKeyState ShiftKey = 0, CtrlKey = 0;
TKeyState AnyKey = 0;
uint8_t LastChar = 0;
int16_t MouseX = 0, MouseY = 0;
int16_t WorldMouseX = 0, WorldMouseY = 0;
uint8_t PanelCol = 0, PanelRow = 0;
int16_t HalfCol = 0, HalfRow = 0;
int16_t DragStartX = -1, DragStartY = 0;
uint8_t LeftClickTimer = 0, RightClickTimer = 0;
uint8_t DeleteConfirmTimer = 0;
uint8_t LobbyScroll = 0;
bool ExitPrompt = false;
bool WatchingLive = false;
bool WatchFromLobby = false;
bool StatsAllowed = false;
bool StatsShown = false;
bool HelpShown = false;
bool ScreenshotWanted = false;
// Starts true so that edge scrolling works before any motion or focus event has arrived.
bool PointerInWindow = true;

int16_t MinimapToWorld(int16_t v) { return int16_t(std::trunc(v / MiniScale)); }

void AgeKeyState(TKeyState& state) {
  // Stops at 255, since one more step would wrap a held key to 0, up.
  if (state > 1 && state < 255) state += 1;
  if (state == 1) state = 0;
}

void AgeKeyStates() {
  // AnyKey must age too: left at 2, it would make WaitsForNextFrame hold back every later key
  // event.
  for (TKeyState* state : {&ArrowUpKey, &ArrowDownKey, &ArrowRightKey, &ArrowLeftKey, &LeftButton, &RightButton,
                           &AnyKey, &ShiftKey, &CtrlKey})
    AgeKeyState(*state);
}
