// Watching a replay.
#include "app/watch.h"

#include <SDL.h>
#include <SDL_gfxPrimitives.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/startup.h"
#include "core/fog.h"
#include "core/state.h"
#include "core/tick.h"
#include "frame/panels.h"
#include "frame/world.h"
#include "platform/settings.h"
#include "render/screen.h"
#include "render/text.h"
#include "replay/playback.h"
#include "ui/input.h"
#include "ui/notices.h"

namespace {

constexpr uint8_t FastestSpeed = 8;
constexpr int16_t LegendTop = 340;  // the lobby's rows above the seat list, which a replay has no use for

uint8_t Speed = 1;     // ticks per frame: 1, 2, 4 or 8
bool Held = false;     // the spectator's own pause; the match's pause is in the file
bool Over = false;     // every recorded tick has been played
uint8_t ViewSeat = 0;  // 0: the whole map lit; else the fog as that seat's team sees it

void ChangeSpeed(bool faster) {
  if (faster && Speed < FastestSpeed) Speed = uint8_t(Speed * 2);
  if (!faster && Speed > 1) Speed = uint8_t(Speed / 2);
}

void Key(const SDL_keysym& key) {
  const bool shift = (key.mod & KMOD_SHIFT) != 0;
  switch (key.sym) {
    case SDLK_ESCAPE:
      ExitPrompt = !ExitPrompt;
      break;
    case SDLK_SPACE:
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
      Held = !Held;
      break;
    case SDLK_TAB:
      StatsShown = !StatsShown;
      break;
    case SDLK_F4:
      ToggleVideoMode();
      break;
    case SDLK_F12:
      TakeScreenshot();
      break;
    default:
      // Digits pick the view: 0 the whole map, 1..9 a seat; with Shift, seats 10..12.
      if (key.sym >= SDLK_0 && key.sym <= SDLK_9) ShowView(uint8_t(key.sym - SDLK_0 + (shift ? 10 : 0)));
      break;
  }
}

TKeyState* ArrowOf(SDLKey sym) {
  switch (sym) {
    case SDLK_UP:
      return &ArrowUpKey;
    case SDLK_DOWN:
      return &ArrowDownKey;
    case SDLK_LEFT:
      return &ArrowLeftKey;
    case SDLK_RIGHT:
      return &ArrowRightKey;
    default:
      return nullptr;
  }
}

// The spectator's input: his keys, the camera (arrows, screen edges, a click on the
// minimap) and the wheel over the seat list. No order and no typed command exists here.
void SpectatorInput() {
  AgeNotices();
  for (TKeyState* state : {&ArrowUpKey, &ArrowDownKey, &ArrowRightKey, &ArrowLeftKey}) AgeKeyState(*state);
  while (SDL_PollEvent(EventBuffer)) {
    const SDL_Event& e = *EventBuffer;
    // A press off the picture, on a border of the full screen, is one outside the window.
    const bool onPicture = MapMouseEvent(*EventBuffer);
    if (e.type == SDL_QUIT) Running = false;
    if (e.type == SDL_MOUSEMOTION) {
      MouseX = int16_t(e.motion.x), MouseY = int16_t(e.motion.y);
      PointerInWindow = onPicture;
    }
    if (e.type == SDL_KEYDOWN) {
      Key(e.key.keysym);
      if (TKeyState* arrow = ArrowOf(e.key.keysym.sym)) *arrow = 2;
    }
    if (e.type == SDL_KEYUP)
      if (TKeyState* arrow = ArrowOf(e.key.keysym.sym)) *arrow = 1;
    if (e.type == SDL_MOUSEBUTTONDOWN && onPicture) {
      if (e.button.button == SDL_BUTTON_WHEELUP && LobbyScroll > 0) LobbyScroll -= 1;
      if (e.button.button == SDL_BUTTON_WHEELDOWN && LobbyScroll < LobbyScrollMax) LobbyScroll += 1;
      if (e.button.button == SDL_BUTTON_LEFT && MouseX <= PanelRight && MouseY < MinimapBottom)
        CentreCamera(MinimapToWorld(MouseX), MinimapToWorld(MouseY));
    }
  }
  if (MouseScroll && PointerInWindow) ScrollByMouse();
  ScrollByKeys();
  ClampCamera();
}

// One tick of the replay; false once it has none left.
bool ReplayTick() {
  if (!PlaybackStep()) return false;
  SimTick();
  return true;
}

// A frame's ticks: as many as the speed asks, ending on a tick that rebuilds the panel
// as often as in play (every fourth one; at 2x every second frame). The frames of the
// ticks in between go undrawn, but their lists are emptied as a drawn frame would.
void PlayFrame() {
  if (Held || Over) {
    ShowStandingUnits();  // no tick presents them, so they are shown for the view as it is now
    return;
  }
  const int align = Speed < 4 ? Speed : 4;
  for (int ran = 0; ran < Speed || Phase4 % align != 0; ++ran) {
    if (ran > 0) SkipFrame();
    if (!ReplayTick()) {
      Over = true;
      ShowStandingUnits();
      return;
    }
  }
}

void Legend(int16_t y, const std::string& text, uint32_t color) {
  DrawText(ScreenSurface, 5, y, text, AlignLeft, color, 0);
}

// The replay's keys and state where the lobby would be.
void DrawLegend() {
  boxColor(ScreenSurface, 1, LegendTop, 159, LegendTop + 58, ColorBlack);
  const std::string state = Over ? "Replay over" : Held ? "Replay held" : "Replay " + U8ToText(Speed) + "x";
  Legend(LegendTop + 2, state, ColorYellow);
  Legend(LegendTop + 14, ViewSeat == 0 ? "View: all" : "View: seat " + U8ToText(ViewSeat), ColorWhite);
  Legend(LegendTop + 26, "0 all, 1-9 seat", ColorGrey);
  Legend(LegendTop + 36, "Shift 0-2: 10-12", ColorGrey);
  Legend(LegendTop + 46, "+/- speed, P hold", ColorGrey);
  boxColor(ScreenSurface, 1, 561, 159, 599, ColorBlack);
  Legend(566, "Tab statistics", ColorGrey);
  Legend(578, "Esc, Space: quit", ColorGrey);
  if (Over) DrawText(ScreenSurface, 480, 320, "End of the replay", AlignCenter, ColorYellow, ColorBlack);
}

void WatchLoop() {
  while (Running) {
    const uint32_t start = SDL_GetTicks();
    SpectatorInput();
    PlayFrame();
    if (ScreenSurface) {
      ComposeFrame();
      DrawLegend();
      PresentScreen();
    }
    SDL_Delay(FrameDelay(SDL_GetTicks() - start));
  }
}

}  // namespace

void ShowView(uint8_t seat) {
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
    if (base == 0 && n.Owner == seat && n.Kind == KindFactory) base = i;
  }
  // A base that has fallen leaves the place where the seat began.
  if (base > 0)
    CentreCamera(Units[base].X, Units[base].Y);
  else
    CentreCamera(StartX[seat], StartY[seat]);
  CheckOutcome();
}

int WatchReplay(const char* path, const TCommandLine& line) {
  std::string reason;
  if (!LoadReplay(path, Replay, reason)) {
    std::fprintf(stderr, "kestrune: %s\n", reason.c_str());
    return 1;
  }
  if (!AssetsReadable()) return 1;
  TCommandLine view;  // the window's mode and scale alone
  view.Fullscreen = line.Fullscreen;
  view.Scale = line.Scale;
  const bool shown = StartUp(view);
  if (Running) {
    ReplayFogFromFile = false;  // the spectator picks the view
    StartPlayback();
    ShowView(0);
    WatchLoop();
  }
  ShutDown();
  return shown ? 0 : 1;
}
