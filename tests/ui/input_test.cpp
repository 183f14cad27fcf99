// Input: key states and their ageing, events that arrive together, the keyboard
// shortcuts, pause and exit, camera scrolling and the minimap, drags, double clicks
// and move orders, the wheel, the screenshot and mode keys, and the second Delete that
// dismantles the last Factory.
#include "ui/input.h"

#include <filesystem>

#include "core/orders.h"
#include "frame/world.h"
#include "net/codec.h"
#include "render/assets.h"
#include "ui_fixture.h"

class InputTest : public UiTest {
 protected:
  struct TState {
    bool running;
    uint8_t paused;
  };
};

TEST_F(InputTest, KeyStatesAgeFromPressToHeldAndFromReleaseToUp) {
  struct Case {
    TKeyState before, after;
  } cases[] = {{0, 0}, {1, 0}, {2, 3}, {3, 4}, {254, 255}, {255, 255}};
  for (const Case& c : cases) {
    TKeyState s = c.before;
    AgeKeyState(s);
    EXPECT_EQ(s, c.after) << int(c.before);
  }

  PushKey(SDLK_UP, true);
  Frame();
  EXPECT_EQ(ArrowUpKey, 2);  // for exactly the frame of the press
  Frames(3);
  EXPECT_EQ(ArrowUpKey, 5);
  PushKey(SDLK_UP, false);
  Frame();
  EXPECT_EQ(ArrowUpKey, 1);  // for exactly the frame of the release
  Frame();
  EXPECT_EQ(ArrowUpKey, 0);
}

// A touchpad tap delivers its press and release together, and quick typing releases one
// key in the frame of the next one's press: each event still gets a frame of its own.
TEST_F(InputTest, EventsThatWouldHideAPressOfTheSameFrameWaitForTheNext) {
  PushMotion(300, 200);
  PushButton(SDL_BUTTON_LEFT, true);
  PushButton(SDL_BUTTON_LEFT, false);
  Frame();
  EXPECT_EQ(LeftButton, 2);
  EXPECT_EQ(DragStartX, 300 + CameraX);
  Frame();
  EXPECT_EQ(LeftButton, 1);
  EXPECT_EQ(PendingCommand(), CmdSelectRect);  // the tap selects like a click

  // Released and pressed again in one frame: the new press is not lost.
  PushKey(SDLK_RIGHT, true);
  Frame();
  PushKey(SDLK_RIGHT, false);
  PushKey(SDLK_RIGHT, true);
  Frame();
  EXPECT_EQ(ArrowRightKey, 1);
  Frame();
  EXPECT_EQ(ArrowRightKey, 2);

  // Two keystrokes in one frame are both typed, one per frame.
  ChatActive = true;
  PushKey(SDLK_a, true, 'a');
  PushKey(SDLK_a, false);
  PushKey(SDLK_b, true, 'b');
  PushKey(SDLK_b, false);
  Frames(4);
  EXPECT_EQ(ChatText, "ab");
}

TEST_F(InputTest, DigitKeysGiveGroupOrdersByModifier) {
  struct Case {
    SDLKey key;
    uint16_t unicode;
    bool shift, ctrl;
    uint8_t code;  // 0: no order
  } cases[] = {
      {SDLK_3, '3', false, false, 113},    {SDLK_3, '#', true, false, 123},
      {SDLK_3, '3', false, true, 103},     {SDLK_3, '#', true, true, 103},  // Ctrl wins over Shift
      {SDLK_0, '0', false, false, 110},    {SDLK_9, '9', false, false, 119},
      {SDLK_KP3, '3', false, false, 0},  // the keypad's digits are not group keys
      {SDLK_DELETE, 127, false, false, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.key));
    Players[LocalPlayer].Command = 0;
    if (c.shift) PushKey(SDLK_LSHIFT, true), Frame();
    if (c.ctrl) PushKey(SDLK_RCTRL, true), Frame();
    PushKey(c.key, true, c.unicode);
    Frame();
    EXPECT_EQ(PendingCommand(), c.code);
    PushKey(c.key, false);
    if (c.shift) PushKey(SDLK_LSHIFT, false);
    if (c.ctrl) PushKey(SDLK_RCTRL, false);
    Frames(4);
    EXPECT_EQ(ShiftKey, 0);
    EXPECT_EQ(CtrlKey, 0);
  }
}

// Delete dismantles at once, unless the selection holds every Factory the seat has:
// then the first press only warns, and a second one within the next 59 frames sends.
TEST_F(InputTest, DeletingTheLastFactoryTakesASecondPressWithinASecond) {
  struct Case {
    const char* name;
    int factories, selectedFactories;
    bool asks;
  } cases[] = {
      {"its only Factory among Tanks", 1, 1, true},
      {"both of its Factories", 2, 2, true},
      {"one of two Factories", 2, 1, false},
      {"no Factory", 0, 0, false},
  };
  const std::string warning = "Delete again to dismantle your last Factory";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    ClearNotices();
    DeleteConfirmTimer = 0;
    StartEmptyMatch();
    HumanSeats({1});
    Units[Make(KindTank, 1, 600, 600)].Selected = 1;
    for (int f = 0; f < c.factories; ++f)
      Units[Make(KindFactory, 1, int16_t(300 + 200 * f), 300)].Selected = f < c.selectedFactories;
    Play();  // the unit pass counts the selection
    ASSERT_EQ(Players[1].SelCount[KindFactory], c.selectedFactories);
    Tap(SDLK_DELETE, 127);
    if (!c.asks) {
      EXPECT_EQ(PendingCommand(), CmdDismantle);
      EXPECT_EQ(Notices[0].Timer, 0);
      continue;
    }
    EXPECT_EQ(PendingCommand(), 0);
    EXPECT_EQ(Notices[0].Text, warning);
    // The window closes: the next press asks again.
    Frames(58);
    Tap(SDLK_DELETE, 127);
    EXPECT_EQ(PendingCommand(), 0);
    // Within the window the second press sends the order.
    Frames(57);
    Tap(SDLK_DELETE, 127);
    EXPECT_EQ(PendingCommand(), CmdDismantle);
    // And the press after that asks once more.
    Players[1].Command = 0;
    Frames(5);
    Tap(SDLK_DELETE, 127);
    EXPECT_EQ(PendingCommand(), 0);
    Play();
    EXPECT_EQ(Players[1].Count[KindFactory], c.factories) << "nothing was dismantled";
  }
}

TEST_F(InputTest, PauseStopsScrollingOrdersAndMinimapJumps) {
  LocalPlayer = 3;
  CameraX = 1000, CameraY = 1000;
  Tap(SDLK_PAUSE);
  EXPECT_EQ(PausedBy, 3);
  PushKey(SDLK_LEFT, true);
  Frames(3);
  Click(600, 300, SDL_BUTTON_RIGHT);
  Click(50, 50);
  EXPECT_EQ(CameraX, 1000);
  EXPECT_EQ(CameraY, 1000);
  EXPECT_EQ(Players[3].Command, 0);

  Tap(SDLK_PAUSE);
  EXPECT_EQ(PausedBy, 0);
  EXPECT_LT(CameraX, 1000);  // the held arrow scrolls again

  // A client only asks the server; nothing changes here.
  TPeer server;
  ConnectTo(server);
  Tap(SDLK_PAUSE);
  EXPECT_EQ(PausedBy, 0);
  TBytes sent;
  ASSERT_TRUE(server.Receive(sent));
  EXPECT_EQ(sent, TBytes{MsgPause});
  server.Close();
}

TEST_F(InputTest, EscapeShowsTheExitPromptAndSpaceThenQuits) {
  Tap(SDLK_SPACE, ' ');
  EXPECT_TRUE(Running);
  Tap(SDLK_ESCAPE, 27);
  EXPECT_TRUE(ExitPrompt);
  Tap(SDLK_ESCAPE, 27);
  EXPECT_FALSE(ExitPrompt);
  Tap(SDLK_ESCAPE, 27);
  Tap(SDLK_SPACE, ' ');
  EXPECT_FALSE(Running);

  Running = true;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Frame();
  EXPECT_FALSE(Running);
}

// The chat line is where a player types spaces: Escape there only throws the line away,
// and a space typed into it never ends the game, whatever the prompt shows.
TEST_F(InputTest, EscapeOnTheOpenChatLineClosesItAndItsSpacesNeverQuit) {
  Tap(SDLK_RETURN, 13);
  Tap(SDLK_a, 'a');
  ASSERT_TRUE(ChatActive);
  Tap(SDLK_ESCAPE, 27);
  EXPECT_FALSE(ChatActive);
  EXPECT_EQ(ChatText, "");
  EXPECT_FALSE(ExitPrompt);
  Tap(SDLK_SPACE, ' ');
  EXPECT_TRUE(Running);

  Tap(SDLK_ESCAPE, 27);  // the prompt, then the chat line opened over it
  Tap(SDLK_RETURN, 13);
  Tap(SDLK_SPACE, ' ');
  EXPECT_TRUE(Running);
  EXPECT_EQ(ChatText, " ");
  EXPECT_TRUE(ExitPrompt);
  Tap(SDLK_RETURN, 13);  // sent; now the space quits
  Tap(SDLK_SPACE, ' ');
  EXPECT_FALSE(Running);
}

// Shift let go in the frame of the button's release, before or after it in the queue,
// still adds; let go a frame earlier, it does not.
TEST_F(InputTest, ShiftReleasedInTheFrameOfTheMouseReleaseStillAdds) {
  const TPlayer& me = Players[1];
  struct Case {
    bool shiftFirst;
    bool frameBefore;
    uint8_t code;
  } cases[] = {{true, false, CmdAddRect}, {false, false, CmdAddRect}, {true, true, CmdSelectRect}};
  for (const Case& c : cases) {
    Frames(20);  // out of the double-click window
    PushMotion(300, 200);
    PushKey(SDLK_LSHIFT, true);
    PushButton(SDL_BUTTON_LEFT, true);
    Frames(3);
    if (c.frameBefore) {
      PushKey(SDLK_LSHIFT, false);
      Frame();
    }
    if (c.shiftFirst && !c.frameBefore) PushKey(SDLK_LSHIFT, false);
    PushMotion(350, 250);
    PushButton(SDL_BUTTON_LEFT, false);
    if (!c.shiftFirst) PushKey(SDLK_LSHIFT, false);
    Frame();
    EXPECT_EQ(me.Command, c.code) << c.shiftFirst << c.frameBefore;
    EXPECT_EQ(ShiftKey, c.frameBefore ? 0 : 1);
  }
}

// The pointer's last position stays on the edge it left by; the view must not run on.
TEST_F(InputTest, EdgeScrollingStopsWhileThePointerIsOutsideTheWindow) {
  auto focus = [](bool gain) {
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    e.active.state = SDL_APPMOUSEFOCUS;
    SDL_PushEvent(&e);
  };
  CameraX = 1000, CameraY = 1000;
  PushMotion(799, 300);
  Frame();
  EXPECT_EQ(CameraX, 1030);
  focus(false);
  Frames(5);
  EXPECT_EQ(CameraX, 1030);
  PushKey(SDLK_UP, true);  // the keys still scroll
  Frame();
  EXPECT_EQ(CameraY, 970);
  PushKey(SDLK_UP, false);
  Frame();
  focus(true);  // back at the edge
  Frame();
  EXPECT_EQ(CameraX, 1060);
  focus(false);
  Frame();
  PushMotion(799, 310);  // a motion is proof enough that it is back
  Frame();
  EXPECT_EQ(CameraX, 1090);
}

// Every position is the picture's, in a window twice its size and on a full screen that
// fits it; the black borders beside the picture count as outside the window.
TEST_F(InputTest, ThePointerIsMappedBackToThePicture) {
  const auto clickAt = [&](int x, int y) {
    PushMotion(x, y);
    PushButtonAt(SDL_BUTTON_LEFT, true, x, y);
    Frame();
    PushButtonAt(SDL_BUTTON_LEFT, false, x, y);
    Frame();
  };

  WindowScale = 2;
  ToggleVideoMode();  // full screen, 800 x 600 where the desktop is unknown
  ToggleVideoMode();  // and back: a window twice the picture
  ASSERT_EQ(VideoSurface->w, 1600);
  PushMotion(1599, 1199);
  Frame();
  EXPECT_EQ(MouseX, 799);
  EXPECT_EQ(MouseY, 599);
  clickAt(241, 1141);  // where Start is drawn
  EXPECT_TRUE(MatchRunning);
  clickAt(241, 1141);  // and Reset
  ASSERT_FALSE(MatchRunning);

  // A 1920 x 1080 display: the picture fitted to 1440 x 1080 from x 240.
  DesktopWidth = 1920, DesktopHeight = 1080;
  ToggleVideoMode();
  ASSERT_TRUE(Fullscreen);
  ASSERT_EQ(VideoSurface->w, 1920);
  CameraX = 1000, CameraY = 1000;
  PushMotion(1679, 540);  // on the right edge of the picture: the view scrolls
  Frame();
  EXPECT_EQ(MouseX, 799);
  EXPECT_EQ(MouseY, 300);
  EXPECT_TRUE(PointerInWindow);
  EXPECT_EQ(CameraX, 1030);
  PushMotion(1700, 540);  // on the border beside it: it stops, the pointer kept at the edge
  Frames(3);
  EXPECT_FALSE(PointerInWindow);
  EXPECT_EQ(MouseX, 799);
  EXPECT_EQ(CameraX, 1030);
  PushButtonAt(SDL_BUTTON_LEFT, true, 1700, 540);  // a press there is one outside the window
  PushButtonAt(SDL_BUTTON_WHEELDOWN, true, 1700, 540);
  Frame();
  EXPECT_EQ(LeftButton, 0);
  EXPECT_EQ(LobbyScroll, 0);
  PushMotion(960, 540);
  PushButtonAt(SDL_BUTTON_LEFT, true, 960, 540);  // a drag begun on the picture at (400, 300)...
  Frame();
  EXPECT_EQ(DragStartX, 400 + CameraX);
  PushMotion(1900, 900);
  PushButtonAt(SDL_BUTTON_LEFT, false, 1900, 900);  // ...ends on the border, at the picture's edge
  Frame();
  EXPECT_EQ(LeftButton, 1);
  EXPECT_EQ(DragStartX, -1);
  EXPECT_EQ(WorldMouseX, 799 + CameraX);
  EXPECT_EQ(WorldMouseY, 500 + CameraY);
  clickAt(456, 1026);  // where Start is drawn
  EXPECT_TRUE(MatchRunning);
}

// The help is read in the lobby, in play and while paused; the key or click that closes
// it acts on nothing else, so reading it changes nothing in the match.
TEST_F(InputTest, F1ShowsTheHelpAndAnyKeyOrClickClosesItAndDoesNothingElse) {
  const TState states[] = {{false, 0}, {true, 0}, {true, 1}};
  for (const TState& st : states) {
    MatchRunning = st.running;
    PausedBy = st.paused;
    SCOPED_TRACE(testing::Message() << "match " << st.running << " paused " << int(st.paused));
    Tap(SDLK_F1);
    EXPECT_TRUE(HelpShown);
    Tap(SDLK_F1);
    EXPECT_FALSE(HelpShown);

    Tap(SDLK_F1);
    Tap(SDLK_ESCAPE, 27);
    EXPECT_FALSE(HelpShown);
    EXPECT_FALSE(ExitPrompt);
    Tap(SDLK_F1);
    Tap(SDLK_RETURN, 13);
    EXPECT_FALSE(ChatActive);
    Tap(SDLK_F1);
    Tap(SDLK_3, '3');
    EXPECT_EQ(PendingCommand(), 0);
    Tap(SDLK_F1);
    Tap(SDLK_F12);  // a shot of the help leaves it open
    EXPECT_TRUE(HelpShown);
    EXPECT_TRUE(ScreenshotWanted);
    Tap(SDLK_F1);
    ScreenshotWanted = false;
    for (uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}) {
      Tap(SDLK_F1);
      Frames(20);
      Click(400, 300, button);
      EXPECT_FALSE(HelpShown);
      EXPECT_EQ(DragStartX, -1);
      EXPECT_EQ(PendingCommand(), 0);
    }
    Tap(SDLK_F1);
    Click(120, 570);  // Start, on the panel
    EXPECT_EQ(MatchRunning, st.running);
    EXPECT_FALSE(HelpShown);
  }
}

TEST_F(InputTest, TabTogglesTheStatisticsOnlyOnceAllowed) {
  Tap(SDLK_TAB, 9);
  EXPECT_FALSE(StatsShown);
  StatsAllowed = true;
  Tap(SDLK_TAB, 9);
  EXPECT_TRUE(StatsShown);
  Tap(SDLK_TAB, 9);
  EXPECT_FALSE(StatsShown);
}

TEST_F(InputTest, EdgesAndArrowsScrollTogetherWithinTheMap) {
  struct Case {
    int16_t mouseX, mouseY;
    SDLKey key;  // held, or SDLK_UNKNOWN
    uint8_t speed;
    bool edges;
    int16_t fromX, fromY, toX, toY;
  } cases[] = {
      {2, 300, SDLK_UNKNOWN, 30, true, 1000, 1000, 970, 1000},  // the left band lies over the panel
      {2, 2, SDLK_LEFT, 30, true, 1000, 1000, 940, 970},        // edge and key add up
      {798, 598, SDLK_UNKNOWN, 30, true, 1000, 1000, 1030, 1030},
      {5, 595, SDLK_UNKNOWN, 30, true, 1000, 1000, 1000, 1000},  // 5 and 595 are not edges
      {2, 300, SDLK_DOWN, 30, false, 1000, 1000, 1000, 1030},    // edge scrolling off
      {2, 2, SDLK_UP, 0, true, 1000, 1000, 1000, 1000},          // speed 0 moves nothing
      {2, 2, SDLK_UNKNOWN, 30, true, -150, 10, -160, 0},         // clamped at the map's edges
      {798, 598, SDLK_RIGHT, 200, true, 4190, 4390, 4200, 4400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mouseX << "," << c.mouseY << " key " << int(c.key));
    ScrollSpeed = c.speed;
    MouseScroll = c.edges;
    CameraX = c.fromX, CameraY = c.fromY;
    PushMotion(c.mouseX, c.mouseY);
    if (c.key != SDLK_UNKNOWN) PushKey(c.key, true);
    Frame();
    EXPECT_EQ(CameraX, c.toX);
    EXPECT_EQ(CameraY, c.toY);
    if (c.key != SDLK_UNKNOWN) PushKey(c.key, false);
    PushMotion(400, 300);
    Frames(2);
  }
}

TEST_F(InputTest, MinimapLeftClickCentresTheViewOnThePoint) {
  struct Case {
    int x, y;
    int16_t cameraX, cameraY;
  } cases[] = {
      {0, 0, -160, 0},
      {159, 159, 4200, 4400},
      {80, 100, 2515 - 480, 3144 - 300},  // 80 / 0.0318 = 2515.7, 100 / 0.0318 = 3144.7
  };
  for (const Case& c : cases) {
    CameraX = 500, CameraY = 500;
    Click(c.x, c.y);
    EXPECT_EQ(CameraX, c.cameraX) << c.x;
    EXPECT_EQ(CameraY, c.cameraY) << c.y;
    EXPECT_EQ(MinimapViewX, MiniCoord(int16_t(c.cameraX + 160)));
    EXPECT_EQ(DragStartX, -1);  // no drag opened
  }
}

TEST_F(InputTest, RightPressesMoveAndQuickSecondOnesForceTheMove) {
  CameraX = 100, CameraY = 200;
  Click(500, 300, SDL_BUTTON_RIGHT);
  EXPECT_EQ(PendingCommand(), CmdMove);
  EXPECT_EQ(Players[1].CmdX1, 600);
  EXPECT_EQ(Players[1].CmdY1, 500);

  // A press 1 to 8 frames after the last right release is a double click.
  for (int gap : {1, 8, 9}) {
    Players[1].Command = 0;
    Frames(gap - 1);
    PushButton(SDL_BUTTON_RIGHT, true);
    Frame();
    EXPECT_EQ(PendingCommand(), gap <= 8 ? CmdForcedMove : CmdMove) << gap;
    PushButton(SDL_BUTTON_RIGHT, false);
    Frame();
  }

  // On the minimap the point is the world point under the click, wherever the camera is.
  Frames(10);
  Click(80, 100, SDL_BUTTON_RIGHT);
  EXPECT_EQ(PendingCommand(), CmdMove);
  EXPECT_EQ(Players[1].CmdX1, 2515);
  EXPECT_EQ(Players[1].CmdY1, 3144);
}

TEST_F(InputTest, DragsSelectRectanglesAndQuickSecondClicksSelectByKind) {
  CameraX = 100, CameraY = 200;
  PushMotion(300, 200);
  PushButton(SDL_BUTTON_LEFT, true);
  Frame();
  EXPECT_EQ(DragStartX, 400);
  EXPECT_EQ(DragStartY, 400);
  PushMotion(250, 150);
  PushButton(SDL_BUTTON_LEFT, false);
  Frame();
  EXPECT_EQ(DragStartX, -1);
  const TPlayer& me = Players[1];
  EXPECT_EQ(me.Command, CmdSelectRect);
  EXPECT_EQ(me.CmdX1, 400);
  EXPECT_EQ(me.CmdY1, 400);
  EXPECT_EQ(me.CmdX2, 350);
  EXPECT_EQ(me.CmdY2, 350);

  // A release 1 to 14 frames after the last one selects by kind over the whole view.
  for (int gap : {2, 14, 15}) {
    Frames(gap - 2);
    PushButton(SDL_BUTTON_LEFT, true);
    Frame();
    PushButton(SDL_BUTTON_LEFT, false);
    Frame();
    EXPECT_EQ(me.Command, gap <= 14 ? CmdSelectKind : CmdSelectRect) << gap;
  }
  Frames(20);
  Click(300, 200);
  Click(300, 200);
  EXPECT_EQ(me.Command, CmdSelectKind);
  EXPECT_EQ(me.CmdX1, 260);
  EXPECT_EQ(me.CmdY1, 200);
  EXPECT_EQ(me.CmdX2, 900);
  EXPECT_EQ(me.CmdY2, 800);

  // Shift adds to the selection.
  Frames(20);
  PushKey(SDLK_RSHIFT, true);
  Frame();
  Click(300, 200);
  EXPECT_EQ(me.Command, CmdAddRect);
  Click(300, 200);
  EXPECT_EQ(me.Command, CmdAddKind);
  PushKey(SDLK_RSHIFT, false);

  // A press on the panel opens no drag: its release orders nothing and starts no window.
  Frames(20);
  Players[1].Command = 0;
  Click(100, 500);
  Click(300, 200);
  EXPECT_EQ(me.Command, CmdSelectRect);
}

// The wheel is no click: over the help it scrolls the seat list too and leaves the help open.
TEST_F(InputTest, TheWheelScrollsTheSeatListWithinItsRange) {
  for (const bool help : {false, true}) {
    SCOPED_TRACE(help ? "over the help" : "in the lobby");
    LobbyScroll = 0;
    if (help) Tap(SDLK_F1);
    PushMotion(600, 300);  // anywhere on the screen
    for (int i = 0; i < 6; ++i) PushButton(SDL_BUTTON_WHEELDOWN, true), PushButton(SDL_BUTTON_WHEELDOWN, false);
    Frame();
    EXPECT_EQ(LobbyScroll, 4);
    PushButton(SDL_BUTTON_WHEELUP, true);
    Frame();
    EXPECT_EQ(LobbyScroll, 3);
    for (int i = 0; i < 6; ++i) PushButton(SDL_BUTTON_WHEELUP, true);
    Frame();
    EXPECT_EQ(LobbyScroll, 0);
    EXPECT_EQ(HelpShown, help);
  }
}

// The shot is of the frame drawn after the key, with the pointer where it is now, not
// of the frame before it.
TEST_F(InputTest, F12SavesTheFrameItIsPressedInAndF4SwitchesTheDisplayMode) {
  ReleaseSurface(CursorImage);
  CursorImage = front::SolidSurface(3, 3, ColorMagenta);
  PushMotion(300, 200);
  Frame();
  ComposeFrame();
  PushMotion(500, 400);
  PushKey(SDLK_F12, true);
  Frame();
  EXPECT_FALSE(std::filesystem::exists("KRScr1.bmp"));  // nothing drawn yet
  ComposeFrame();
  ASSERT_TRUE(std::filesystem::exists("KRScr1.bmp"));
  SDL_Surface* shot = SDL_LoadBMP("KRScr1.bmp");
  ASSERT_NE(shot, nullptr);
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; x += 7) ASSERT_EQ(front::ColorAt(shot, x, y), front::ScreenColor(x, y)) << x << "," << y;
  EXPECT_EQ(front::ColorAt(shot, 500, 400), ColorMagenta);  // the pointer as it is now
  EXPECT_NE(front::ColorAt(shot, 300, 200), ColorMagenta);
  SDL_FreeSurface(shot);
  EXPECT_STREQ(Notices[0].Text, "Saved KRScr1.bmp");  // shown from the next frame, not in the shot
  PushKey(SDLK_F12, false);
  Frame();
  ComposeFrame();
  EXPECT_FALSE(std::filesystem::exists("KRScr2.bmp"));  // one shot per press
  Tap(SDLK_F12);
  ComposeFrame();
  EXPECT_TRUE(std::filesystem::exists("KRScr2.bmp"));
  EXPECT_STREQ(Notices[0].Text, "Saved KRScr2.bmp");
  std::filesystem::create_directory("KRScr3.bmp");  // a name no file can take
  Tap(SDLK_F12);
  ComposeFrame();
  EXPECT_STREQ(Notices[0].Text, "Screenshot not saved: Is a directory");

  const bool before = Fullscreen;
  Tap(SDLK_F4);
  EXPECT_NE(Fullscreen, before);
  ASSERT_NE(ScreenSurface, nullptr);
  Tap(SDLK_F4);
  EXPECT_EQ(Fullscreen, before);
}

TEST_F(InputTest, KeyDownsLeaveTheirCharacterAsOneByte) {
  struct Case {
    SDLKey key;
    uint16_t unicode;
    uint8_t expected;
  } cases[] = {{SDLK_a, 'a', 'a'},  {SDLK_a, 'A', 'A'},         {SDLK_BACKSPACE, 8, 8},
               {SDLK_LSHIFT, 0, 0}, {SDLK_WORLD_1, 0xE9, 0xE9}, {SDLK_WORLD_2, 0x263A, '?'}};
  for (const Case& c : cases) {
    Tap(c.key, c.unicode);
    EXPECT_EQ(LastChar, c.expected) << c.unicode;
    EXPECT_EQ(AnyKey, 1);  // the release came last
  }
}

// The whole way of an order: a drag over two Tanks, a right click, and the Tanks head
// for the point while a red marker shows it.
TEST_F(InputTest, APlayerDragsOverHisTanksAndSendsThemOff) {
  StartEmptyMatch();
  HumanSeats({1});
  const uint16_t a = Make(KindTank, 1, 300, 300), b = Make(KindTank, 1, 360, 320);
  const uint16_t far = Make(KindTank, 1, 900, 300);
  CameraX = 0, CameraY = 0;
  PushMotion(280, 280);
  PushButton(SDL_BUTTON_LEFT, true);
  Play();
  PushMotion(400, 350);
  Play();
  PushButton(SDL_BUTTON_LEFT, false);
  Play();
  EXPECT_NE(Units[a].Selected, 0);
  EXPECT_NE(Units[b].Selected, 0);
  EXPECT_EQ(Units[far].Selected, 0);

  PushMotion(700, 500);
  PushButton(SDL_BUTTON_RIGHT, true);
  Play();
  PushButton(SDL_BUTTON_RIGHT, false);
  Play();
  EXPECT_EQ(Units[a].DestX, 700);
  EXPECT_EQ(Units[a].DestY, 500);
  EXPECT_EQ(Units[b].DestX, 700);
  EXPECT_NE(Units[far].DestX, 700);
  bool marker = false;
  for (int i = 1; i <= EffectCount; ++i) marker |= Effects[i].Type == 1 && Effects[i].X == 700 && Effects[i].Timer > 0;
  EXPECT_TRUE(marker);
}
