// The user interface under test: a started front end over a fresh lobby with every
// input, panel, chat and lobby variable back at its initial value, events pushed into
// SDL's queue and taken by the real input pass, and the panel drawn over a plain black
// image so that its texts can be compared with the same texts drawn on their own.
#pragma once

#include <SDL.h>

#include <cctype>
#include <string>

#include "app/loop.h"
#include "core/messages.h"
#include "frame/buildpanel.h"
#include "front_fixture.h"
#include "net/finder.h"
#include "net/session.h"
#include "net/transport.h"
#include "net_peer.h"
#include "platform/seatsetup.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "render/text.h"
#include "replay/record.h"
#include "ui/buildpanel.h"
#include "ui/chat.h"
#include "ui/hints.h"
#include "ui/input.h"
#include "ui/lobby.h"
#include "ui/notices.h"

class UiTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    ArrowUpKey = ArrowDownKey = ArrowLeftKey = ArrowRightKey = 0;
    LeftButton = RightButton = ShiftKey = CtrlKey = AnyKey = 0;
    LastChar = 0;
    MouseX = MouseY = WorldMouseX = WorldMouseY = 0;
    PanelCol = PanelRow = 0;
    HalfCol = HalfRow = 0;
    DragStartX = -1, DragStartY = 0;
    LeftClickTimer = RightClickTimer = 0;
    DeleteConfirmTimer = 0;
    ScrollSpeed = DefaultScrollSpeed;
    MouseScroll = true;
    LobbyScroll = 0;
    ExitPrompt = StatsAllowed = StatsShown = false;
    ScreenshotWanted = false;
    HelpShown = false;
    PointerInWindow = true;
    ChatActive = false;
    ChatText.clear();
    MessageShowTimer = 0;
    ClearNotices();
    EditField = 0;
    ServerOpen = ClientConnected = false;
    ClearFound();
    ClientTeam = 1;
    ClientReady = false;
    UnitsPerUpdate = DefaultUnitsPerUpdate;
    PortText = DefaultPortText;
    AddressText = DefaultAddressText;
    NormalisePort();
    ParseServerAddress();
    SoundVolume = DefaultSoundVolume;
    LevelChoice = LevelNormal;
    for (uint8_t& level : ComputerLevel) level = LevelNormal;
    ClockSeconds = 0;
    RecordMatches = false;  // its frame would stand round the match time; tests that need it set it
    ForgetSeatSetup();
    HintsWanted = true;  // a beginner's settings, as with no settings file
    SinglesPlayed = 0;
    SingleWon = false;
    HintsOn = HintMatchSeen = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    ReleaseSurface(PanelImage);
    PanelImage = front::SolidSurface(161, 600, ColorBlack);
  }
  void TearDown() override {
    NetClose();
    FrontTest::TearDown();
  }

  // Events, as SDL 1.2 delivers them.
  static void PushKey(SDLKey sym, bool down, uint16_t unicode = 0, SDLMod mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;                     // the modifiers held, as SDL sets them on every key event
    e.key.keysym.unicode = down ? unicode : 0;  // SDL sends no character on a release
    SDL_PushEvent(&e);
  }
  // A button at a point of the window, which is the picture's own point at scale 1.
  static void PushButtonAt(uint8_t button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = Uint16(x), e.button.y = Uint16(y);
    SDL_PushEvent(&e);
  }
  static void PushButton(uint8_t button, bool down) { PushButtonAt(button, down, MouseX, MouseY); }
  static void PushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = Uint16(x), e.motion.y = Uint16(y);
    SDL_PushEvent(&e);
  }

  // One pass of the main loop's input, or of input and tick.
  static void Frame() { ProcessInput(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) ProcessInput();
  }
  static void Play(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ProcessInput();
      SimTick();
    }
  }

  // Whole passes of the main loop (input, hints, tick or the help's hold, the drawn
  // frame), without the wait.
  static void Pass(int n = 1) {
    for (int i = 0; i < n; ++i) RunFrame();
  }

  // A key typed and let go in frames of their own, as a person types.
  // `frame` is the pass each event gets: the input alone, or RunFrame for the whole pass.
  static void Tap(SDLKey sym, uint16_t unicode = 0, void (*frame)() = Frame) {
    PushKey(sym, true, unicode);
    frame();
    PushKey(sym, false);
    frame();
  }
  static void Type(const std::string& text) {
    for (char c : text) Tap(SDLKey(std::tolower(uint8_t(c))), uint8_t(c));
  }
  // A left or right click at a screen point: move, press in one frame, release in the next.
  static void Click(int x, int y, uint8_t button = SDL_BUTTON_LEFT, void (*frame)() = Frame) {
    PushMotion(x, y);
    PushButton(button, true);
    frame();
    PushButton(button, false);
    frame();
  }

  // A client connected through the lobby to a bare socket that plays its server.
  static void ConnectTo(TPeer& server) {
    server.Open();
    GameType = GameClient;
    uint16_t port = server.Port();
    AddressText = "127.0.0.1:" + U16ToText(SDLNet_Read16(&port));
    ParseServerAddress();
    Click(40, 570);  // Connect
    ASSERT_TRUE(ClientConnected);
  }

  // The order the local seat has waiting for the next tick.
  static uint8_t PendingCommand() { return Players[LocalPlayer].Command; }

  // True when the box (x0, y0)-(x1, y1) of `surface` holds exactly what DrawText draws
  // there for `text` on black, and nothing else.
  static ::testing::AssertionResult ShowsText(SDL_Surface* surface, int16_t x, int16_t y, const std::string& text,
                                              uint8_t alignment, uint32_t color, int x0, int y0, int x1, int y1) {
    SDL_Surface* expected = front::SolidSurface(surface->w, surface->h, ColorBlack);
    DrawText(expected, x, y, text, alignment, color, 0);
    for (int py = y0; py <= y1; ++py)
      for (int px = x0; px <= x1; ++px)
        if (front::ColorAt(surface, px, py) != front::ColorAt(expected, px, py)) {
          SDL_FreeSurface(expected);
          return ::testing::AssertionFailure() << "\"" << text << "\" differs at (" << px << ", " << py << ")";
        }
    SDL_FreeSurface(expected);
    return ::testing::AssertionSuccess();
  }
  // The same for a text on the panel, compared over the cells of one 8-pixel line.
  static ::testing::AssertionResult PanelShows(int16_t x, int16_t y, const std::string& text, uint8_t alignment,
                                               uint32_t color, int x0 = 0, int x1 = 160) {
    return ShowsText(PanelSurface, x, y, text, alignment, color, x0, y, x1, y + 7);
  }
};
