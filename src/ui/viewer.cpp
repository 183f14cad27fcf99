// The spectator's input.
#include "ui/viewer.h"

#include <SDL.h>

#include <cstring>

#include "core/fog.h"
#include "core/inputs.h"
#include "core/state.h"
#include "core/tick.h"
#include "platform/settings.h"
#include "render/screen.h"
#include "replay/playback.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/notices.h"

uint8_t ReplaySpeed = 1;
bool ReplayHeld = false;
bool ReplayOver = false;
uint8_t ViewSeat = 0;
bool SeekWanted = false;
uint32_t SeekTarget = 0;
bool TimeBarHeld = false;

namespace {

constexpr int16_t TimeBarWidth = TimeBarRight - TimeBarLeft;

void Seek(uint32_t tick) {
  if (WatchingLive) return;
  SeekTarget = tick < Replay.EndTick ? tick : Replay.EndTick;
  SeekWanted = true;
}

// Steps from a seek asked for in this pass, so that two presses step twice.
void SeekBy(bool forward) {
  const uint32_t from = SeekWanted ? SeekTarget : InputTick;
  Seek(forward ? from + SeekStep : from > SeekStep ? from - SeekStep : 0);
}

bool OnTimeBar(int16_t x, int16_t y) { return x > PanelRight && y >= TimeBarTop && y <= TimeBarBottom; }

void ChangeSpeed(bool faster) {
  if (WatchingLive) return;
  if (faster && ReplaySpeed < FastestReplaySpeed) ReplaySpeed = uint8_t(ReplaySpeed * 2);
  if (!faster && ReplaySpeed > 1) ReplaySpeed = uint8_t(ReplaySpeed / 2);
}

void SpectatorKey(const SDL_keysym& key) {
  const bool shift = (key.mod & KMOD_SHIFT) != 0;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  switch (key.sym) {
    case SDLK_HOME: Seek(0); break;
    case SDLK_END: Seek(Replay.EndTick); break;
    case SDLK_LEFT:
    case SDLK_RIGHT:
      if (ctrl) SeekBy(key.sym == SDLK_RIGHT);
      break;
    case SDLK_ESCAPE: ExitPrompt = !ExitPrompt; break;
    case SDLK_SPACE:
      if (ExitPrompt && WatchFromLobby)
        WatchingLive = false;  // back to the lobby the watch was begun in
      else if (ExitPrompt)
        Running = false;
      break;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: ChangeSpeed(true); break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: ChangeSpeed(false); break;
    case SDLK_p:
    case SDLK_PAUSE: ReplayHeld = !ReplayHeld && !WatchingLive; break;
    case SDLK_TAB: StatsShown = !StatsShown; break;
    case SDLK_F4: ToggleVideoMode(); break;
    case SDLK_F12: ScreenshotWanted = true; break;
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
  SeekWanted = TimeBarHeld = false;
  ShowView(0);
}

void StartLiveWatch() {
  StartSpectating();
  WatchingLive = true;
}

void SpectatorInput() {
  AgeNotices();
  AgeKeyStates();
  while (SDL_PollEvent(EventBuffer)) {
    const SDL_Event& e = *EventBuffer;
    // A press off the picture, on a border of the full screen, is one outside the window.
    const bool onPicture = MapMouseEvent(*EventBuffer);
    if (e.type == SDL_QUIT) Running = false;
    if (e.type == SDL_MOUSEMOTION) {
      MouseX = int16_t(e.motion.x), MouseY = int16_t(e.motion.y);
      PointerInWindow = onPicture;
      if (TimeBarHeld) Seek(TimeBarTick(MouseX));  // a drag seeks wherever it goes, on the bar or beside it
    }
    if (e.type == SDL_KEYDOWN) {
      SpectatorKey(e.key.keysym);
      if (TKeyState* state = KeyStateOf(e.key.keysym.sym)) *state = 2;
    }
    if (e.type == SDL_KEYUP)
      if (TKeyState* state = KeyStateOf(e.key.keysym.sym)) *state = 1;
    if (e.type == SDL_MOUSEBUTTONDOWN && onPicture) {
      ScrollSeatList(e.button.button);
      if (e.button.button == SDL_BUTTON_LEFT && MouseX <= PanelRight && MouseY < MinimapBottom)
        CentreCamera(MinimapToWorld(MouseX), MinimapToWorld(MouseY));
      if (e.button.button == SDL_BUTTON_LEFT && OnTimeBar(MouseX, MouseY) && !WatchingLive) {
        TimeBarHeld = true;
        Seek(TimeBarTick(MouseX));
      }
    }
    if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) TimeBarHeld = false;
  }
  // The camera stays while the bar is dragged or Ctrl steps the time.
  if (MouseScroll && PointerInWindow && !TimeBarHeld) ScrollByMouse();
  if (CtrlKey < 2) ScrollByKeys();  // not held
  ClampCamera();
}

void ShowView(uint8_t seat) {
  if (seat > MaxSeat || (seat > 0 && Players[seat].Controller == ControllerClosed && Players[seat].Army == 0)) return;
  ViewSeat = seat;
  LightView();
  if (seat == 0) return;
  LocalPlayer = seat;
  uint16_t base = 0;  // the seat's first Factory
  for (uint16_t i = 1; i <= MaxUnits && base == 0; ++i)
    if (Units[i].Hp > 0 && Units[i].Owner == seat && Units[i].Kind == KindFactory) base = i;
  // A base that has fallen leaves the place where the seat began.
  if (base > 0)
    CentreCamera(Units[base].X, Units[base].Y);
  else
    CentreCamera(StartX[seat], StartY[seat]);
  CheckOutcome();
}

void LightView() {
  FogEnabled = ViewSeat != 0;
  std::memset(Fog, FogEnabled ? 0 : 2, sizeof Fog);
  if (!FogEnabled) return;
  for (uint16_t i = 1; i <= MaxUnits; ++i) {
    const TUnit& n = Units[i];
    if (n.Hp > 0 && SameTeam(ViewSeat, n.Owner)) RevealDisc(n.CellX, n.CellY, n.Sight);
  }
}

uint32_t TimeBarTick(int16_t x) {
  if (x <= TimeBarLeft) return 0;
  if (x >= TimeBarRight) return Replay.EndTick;
  return uint32_t(uint64_t(x - TimeBarLeft) * Replay.EndTick / TimeBarWidth);
}

int16_t TimeBarX(uint32_t tick) {
  if (tick >= Replay.EndTick) return TimeBarRight;  // a replay of no ticks is over from the start
  return int16_t(TimeBarLeft + uint64_t(tick) * TimeBarWidth / Replay.EndTick);
}
