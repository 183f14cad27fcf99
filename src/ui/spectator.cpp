// The spectator's input.
#include "ui/spectator.h"

#include <SDL.h>

#include <cstring>

#include "core/fog.h"
#include "core/state.h"
#include "core/tick.h"
#include "platform/settings.h"
#include "render/screen.h"
#include "ui/input.h"
#include "ui/notices.h"

// Turns a replay watcher's input into changes of view, speed and camera. StartSpectating resets
// the state. After that SpectatorInput runs once per frame: keys go through SpectatorKey, while
// the mouse acts on the seat list, the minimap and the scrolling. ShowView is the shared way to
// change the view, and it rebuilds the fog from the units as they stand at that moment.
uint8_t ReplaySpeed = 1;
bool ReplayHeld = false;
bool ReplayOver = false;
uint8_t ViewSeat = 0;

namespace {

// Doubling and halving from 1 keep the speed a power of two. The guards stop it at 8 and at 1,
// where another halving would give 0.
void ChangeSpeed(bool faster) {
  if (faster && ReplaySpeed < FastestReplaySpeed) ReplaySpeed = uint8_t(ReplaySpeed * 2);
  if (!faster && ReplaySpeed > 1) ReplaySpeed = uint8_t(ReplaySpeed / 2);
}

void SpectatorKey(const SDL_keysym& key) {
  const bool shift = (key.mod & KMOD_SHIFT) != 0;
  switch (key.sym) {
    case SDLK_ESCAPE:
      ExitPrompt = !ExitPrompt;
      break;
    case SDLK_SPACE:
      // Space quits only while the prompt that Escape toggles is open.
      if (ExitPrompt) Running = false;
      break;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      ChangeSpeed(true);
      break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      ChangeSpeed(false);
      break;
    case SDLK_p:
    case SDLK_PAUSE:
      ReplayHeld = !ReplayHeld;
      break;
    case SDLK_TAB:
      StatsShown = !StatsShown;
      break;
    case SDLK_F4:
      ToggleVideoMode();
      break;
    case SDLK_F12:
      ScreenshotWanted = true;
      break;
    default:
      // Digits pick the view: 0 the whole map, 1..9 a seat; with Shift, seats 10..12.
      if (key.sym >= SDLK_0 && key.sym <= SDLK_9) ShowView(uint8_t(key.sym - SDLK_0 + (shift ? 10 : 0)));
      break;
  }
}

}  // namespace

void StartSpectating() {
  ReplaySpeed = 1;
  ReplayHeld = ReplayOver = false;
  ShowView(0);
}

void SpectatorInput() {
  AgeNotices();
  // Ageing comes before the event loop, so a key pressed in this pass keeps its fresh 2 until the
  // next one.
  AgeKeyStates();
  while (SDL_PollEvent(EventBuffer)) {
    const SDL_Event& e = *EventBuffer;
    if (e.type == SDL_QUIT) Running = false;
    if (e.type == SDL_MOUSEMOTION) MouseX = int16_t(e.motion.x), MouseY = int16_t(e.motion.y);
    if (e.type == SDL_KEYDOWN) {
      SpectatorKey(e.key.keysym);
      if (TKeyState* state = KeyStateOf(e.key.keysym.sym)) *state = 2;
    }
    if (e.type == SDL_KEYUP)
      if (TKeyState* state = KeyStateOf(e.key.keysym.sym)) *state = 1;
    if (e.type == SDL_MOUSEBUTTONDOWN) {
      ScrollSeatList(e.button.button);
      if (e.button.button == SDL_BUTTON_LEFT && MouseX <= PanelRight && MouseY < MinimapBottom)
        CentreCamera(MinimapToWorld(MouseX), MinimapToWorld(MouseY));
    }
  }
  if (MouseScroll) ScrollByMouse();
  ScrollByKeys();
  // Clamping comes last because the minimap click and both kinds of scrolling may have moved the
  // camera.
  ClampCamera();
}

void ShowView(uint8_t seat) {
  // The range test comes first, so Players is not indexed past MaxSeat. A closed seat that still
  // has an army can be viewed, and a refused seat leaves the present view untouched.
  if (seat > MaxSeat || (seat > 0 && Players[seat].Controller == ControllerClosed && Players[seat].Army == 0)) return;
  ViewSeat = seat;
  if (seat == 0) {
    FogEnabled = false;
    std::memset(Fog, 2, sizeof Fog);
    return;
  }
  LocalPlayer = seat;
  FogEnabled = true;
  std::memset(Fog, 0, sizeof Fog);
  uint16_t base = 0;  // the seat's first Factory
  for (uint16_t i = 1; i <= MaxUnits; ++i) {
    const TUnit& n = Units[i];
    if (n.Hp <= 0) continue;
    if (SameTeam(seat, n.Owner)) RevealDisc(n.CellX, n.CellY, n.Sight);
    // Slots start at 1, so 0 can mean that no Factory has been found yet.
    if (base == 0 && n.Owner == seat && n.Kind == KindFactory) base = i;
  }
  // A base that has fallen leaves the place where the seat began.
  if (base > 0)
    CentreCamera(Units[base].X, Units[base].Y);
  else
    CentreCamera(StartX[seat], StartY[seat]);
  CheckOutcome();
}
