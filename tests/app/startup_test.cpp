// Start-up and shutdown, the display-mode switch and its failures, and the main loop.
#include "app/startup.h"

#include <cstdlib>

#include "app/loop.h"
#include "core/digest.h"
#include "core/setup.h"
#include "core/tick.h"
#include "frame/panels.h"
#include "frame/world.h"
#include "front_fixture.h"
#include "net/client.h"
#include "net/codec.h"
#include "net/session.h"
#include "net/transport.h"
#include "net_peer.h"
#include "options/options.h"
#include "platform/seatsetup.h"
#include "render/screen.h"
#include "replay/format.h"
#include "replay/record.h"

using front::ScreenColor;

namespace {

// Stand-ins for SDL_SetVideoMode: one display that has no full-screen mode, and one
// that refuses every mode after the first.
SDL_Surface* WindowOnly(int w, int h, int bpp, Uint32 flags) {
  return flags & SDL_FULLSCREEN ? nullptr : SDL_SetVideoMode(w, h, bpp, flags);
}
int ModesGranted = 0;
SDL_Surface* OneModeOnly(int w, int h, int bpp, Uint32 flags) {
  return ModesGranted++ == 0 ? SDL_SetVideoMode(w, h, bpp, flags) : nullptr;
}
SDL_Surface* NoMode(int, int, int, Uint32) {
  SDL_SetError("a refused mode");
  return nullptr;
}

}  // namespace

class StartupTest : public FrontTest {};

TEST_F(StartupTest, OpensTheWindowAndShowsTheLoadingScreen) {
  ASSERT_NE(ScreenSurface, nullptr);
  EXPECT_EQ(ScreenSurface->w, 800);
  EXPECT_EQ(ScreenSurface->h, 600);
  EXPECT_EQ(ScreenSurface->format->BitsPerPixel, 32);
  EXPECT_FALSE(Fullscreen);  // no settings file: a window
  EXPECT_FALSE(VideoSurface->flags & SDL_FULLSCREEN);
  char* caption = nullptr;
  SDL_WM_GetCaption(&caption, nullptr);
  EXPECT_STREQ(caption, "Kestrune 3.55");
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_STREQ(std::getenv("SDL_VIDEO_CENTERED"), "1");
  EXPECT_EQ(std::getenv("SDL_VIDEO_WINDOW_POS"), nullptr);

  ASSERT_NE(PanelSurface, PlaceholderSurface);
  EXPECT_EQ(PanelSurface->w, 161);
  EXPECT_EQ(PanelSurface->h, 600);
  EXPECT_EQ(MinimapSurface->w, 159);
  EXPECT_EQ(MinimapSurface->h, 159);
  EXPECT_EQ(PlaceholderSurface->w, 1);
  EXPECT_EQ(PlaceholderSurface->h, 1);
  EXPECT_EQ(ReadPixel(PlaceholderSurface, 0, 0), 0u);
  ASSERT_NE(EventBuffer, nullptr);
  ASSERT_NE(BlitRect, nullptr);

  // "LOADING..." in white from x 360, top at 300, on black, nothing else.
  bool sawText = false;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      uint32_t c = ScreenColor(x, y);
      if (c == ColorBlack) continue;
      ASSERT_TRUE(x >= 360 && x < 440 && y >= 300 && y < 308) << x << "," << y;
      sawText = true;
    }
  EXPECT_TRUE(sawText);
}

TEST_F(StartupTest, SwitchingTwiceReturnsToTheMode) {
  ToggleVideoMode();
  EXPECT_TRUE(Fullscreen);
  EXPECT_TRUE(VideoSurface->flags & SDL_FULLSCREEN);
  ToggleVideoMode();
  EXPECT_FALSE(Fullscreen);
  EXPECT_FALSE(VideoSurface->flags & SDL_FULLSCREEN);
  EXPECT_TRUE(Running);
}

TEST_F(StartupTest, RefusedSwitchGoesBackToThePreviousMode) {
  SetVideoMode = WindowOnly;
  ToggleVideoMode();
  ASSERT_NE(ScreenSurface, nullptr);
  EXPECT_FALSE(Fullscreen);
  EXPECT_FALSE(VideoSurface->flags & SDL_FULLSCREEN);
  EXPECT_EQ(ScreenSurface->w, 800);
  EXPECT_TRUE(Running);
  DrawFrame();
}

TEST_F(StartupTest, SwitchWithNoModeLeftEndsTheLoopCleanly) {
  SetVideoMode = NoMode;
  ToggleVideoMode();
  EXPECT_EQ(ScreenSurface, nullptr);
  EXPECT_FALSE(Running);
  // The frame of that pass is skipped, and the loop does not run again.
  AddToDrawList(1);
  DrawFrame();
  uint8_t phase = Phase30;
  MainLoop();
  EXPECT_EQ(Phase30, phase);
}

// The picture's pixel at (x, y) as SDL stores it, and the video surface's.
uint32_t PixelOf(SDL_Surface* surface, int x, int y) {
  return static_cast<const uint32_t*>(surface->pixels)[size_t(y) * surface->pitch / 4 + x];
}

// The window is the picture times its scale, and shows each pixel of the frame as a
// block of that side (at scale 1, the pixel itself); F12 still saves the 800 x 600
// picture.
TEST_F(StartupTest, AScaledWindowShowsEveryPixelOfTheFrameAsABlock) {
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    WindowScale = uint8_t(scale);
    ToggleVideoMode();
    ToggleVideoMode();
    ASSERT_FALSE(Fullscreen);
    ASSERT_NE(ScreenSurface, nullptr);
    ASSERT_NE(ScreenSurface, VideoSurface);
    EXPECT_EQ(VideoSurface->w, 800 * scale);
    EXPECT_EQ(VideoSurface->h, 600 * scale);
    EXPECT_EQ(ScreenSurface->w, 800);
    EXPECT_EQ(ScreenSurface->h, 600);
    // The first frame, then frames that change a few rows, the edges included, which
    // are scaled again alone.
    const auto blocksShown = [scale] {
      int wrong = 0;
      for (int y = 0; y < 600 * scale; ++y)
        for (int x = 0; x < 800 * scale; ++x)
          if (PixelOf(VideoSurface, x, y) != PixelOf(ScreenSurface, x / scale, y / scale) && ++wrong <= 3)
            ADD_FAILURE() << "at " << x << ", " << y;
      return wrong == 0;
    };
    DrawFrame();
    EXPECT_TRUE(blocksShown());
    for (const SDL_Rect& change : {SDL_Rect{300, 0, 20, 1}, SDL_Rect{0, 250, 800, 7}, SDL_Rect{799, 599, 1, 1}}) {
      SDL_Rect r = change;
      SDL_FillRect(ScreenSurface, &r, SDL_MapRGB(ScreenSurface->format, 255, 0, 255));
      PresentScreen();
      EXPECT_TRUE(blocksShown()) << change.x << ", " << change.y;
    }
  }
  TakeScreenshot();
  SDL_Surface* shot = SDL_LoadBMP("KRScr1.bmp");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 800);
  EXPECT_EQ(shot->h, 600);
  for (int y = 0; y < 600; y += 5)
    for (int x = 0; x < 800; x += 5) ASSERT_EQ(front::ColorAt(shot, x, y), ScreenColor(x, y)) << x << "," << y;
  SDL_FreeSurface(shot);
}

// On a desktop SDL knows, full screen takes its size as it is, the picture centred on
// black: fitted, or by the whole factor alone; F4 then brings the window's scale back.
TEST_F(StartupTest, FullScreenFillsTheDesktopAndTheWindowComesBackAtItsScale) {
  DesktopWidth = 1920, DesktopHeight = 1080;
  WindowScale = 2;
  const struct {
    bool fit;
    TPlacement placement;
  } cases[] = {{true, {240, 0, 1440, 1080}}, {false, {560, 240, 800, 600}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fit ? "fit" : "whole factor");
    FullscreenFit = c.fit;
    ToggleVideoMode();
    ASSERT_TRUE(Fullscreen);
    ASSERT_NE(ScreenSurface, nullptr);
    EXPECT_TRUE(VideoSurface->flags & SDL_FULLSCREEN);
    EXPECT_EQ(VideoSurface->w, 1920);
    EXPECT_EQ(VideoSurface->h, 1080);
    EXPECT_EQ(ScreenSurface->w, 800);
    EXPECT_EQ(Placement.X, c.placement.X);
    EXPECT_EQ(Placement.Width, c.placement.Width);
    EXPECT_EQ(Placement.Y, c.placement.Y);
    EXPECT_EQ(Placement.Height, c.placement.Height);
    // A frame of one colour shows that colour on the picture and black all round it.
    front::FillScreen(ColorYellow);
    const uint32_t yellow = PixelOf(ScreenSurface, 0, 0);
    PresentScreen();
    int wrong = 0;
    for (int y = 0; y < 1080; ++y)
      for (int x = 0; x < 1920; ++x) {
        const bool on = x >= Placement.X && x < Placement.X + Placement.Width && y >= Placement.Y &&
                        y < Placement.Y + Placement.Height;
        if (PixelOf(VideoSurface, x, y) != (on ? yellow : 0u) && ++wrong <= 3) ADD_FAILURE() << "at " << x << ", " << y;
      }
    EXPECT_EQ(wrong, 0);
    ToggleVideoMode();
    ASSERT_FALSE(Fullscreen);
    EXPECT_FALSE(VideoSurface->flags & SDL_FULLSCREEN);
    EXPECT_EQ(VideoSurface->w, 1600);
    EXPECT_EQ(VideoSurface->h, 1200);
  }
}

// Left to itself, SDL falls back from a missing display to drivers that draw in
// characters on the terminal; a driver the player chose is tried whatever it is.
TEST(VideoFaultTest, NoDisplayOrATextModeDriverStopsTheStartUnlessADriverWasChosen) {
  const struct {
    const char *chosen, *display, *picked, *fault;
  } cases[] = {
      {nullptr, nullptr, nullptr, "no display: DISPLAY is not set"},
      {nullptr, "", nullptr, "no display: DISPLAY is not set"},
      {nullptr, ":0", nullptr, ""},
      {nullptr, ":0", "x11", ""},
      {nullptr, ":0", "fbcon", ""},  // a frame buffer draws the game's pixels
      {nullptr, ":0", "caca", "no display: SDL found only the text-mode video driver caca"},
      {nullptr, ":0", "aalib", "no display: SDL found only the text-mode video driver aalib"},
      {"caca", nullptr, "caca", ""},
      {"dummy", nullptr, nullptr, ""},
      {"", nullptr, nullptr, ""},  // set, if empty: SDL's to refuse
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.chosen ? c.chosen : "(unset)") << " " << (c.display ? c.display : "(unset)")
                                    << " " << (c.picked ? c.picked : "(before SDL)"));
    EXPECT_EQ(VideoFault(c.chosen, c.display, c.picked), c.fault);
  }
}

// Start-up against displays that refuse modes; no started front end around it.
class StartupFailureTest : public ::testing::Test {
 protected:
  void SetUp() override { front::EnterWorkFolder(); }
  void TearDown() override {
    ShutDown();
    EXPECT_EQ(BlitRect, nullptr);
    SetVideoMode = SDL_SetVideoMode;
    GameType = GameSingle;
    GameMode = ModeMelee;
    ServerOpen = ClientConnected = false;
    PlayerName = "Player";
    PortText = "10666";
    AddressText = "127.0.0.1:10666";
    LocalPlayer = 1;
    ForgetSeatSetup();
    front::LeaveWorkFolder();
  }
};

TEST_F(StartupFailureTest, NoModeAtStartUpSkipsTheRest) {
  front::Start(NoMode);
  EXPECT_FALSE(Running);
  EXPECT_EQ(ScreenSurface, nullptr);
  EXPECT_EQ(PlaceholderSurface, nullptr);
  // The graphics were never loaded: the log holds the failure alone.
  EXPECT_EQ(front::ReadFile("log.txt"), "kestrune: the video set-up failed: a refused mode\r\n");
}

// The settings file is read before the first mode is set and written at shutdown,
// also when the video set-up failed.
TEST_F(StartupFailureTest, SettingsDecideTheFirstModeAndAreSavedInEveryCase) {
  std::ofstream("cfg", std::ios::binary) << "fscr=Y\r\n";
  front::Start(WindowOnly);
  EXPECT_EQ(ScreenSurface, nullptr) << "the saved full-screen mode was asked for first";
  EXPECT_FALSE(Running);
  ShutDown();
  EXPECT_NE(front::ReadFile("cfg").find("fscr=Y\r\n"), std::string::npos);
  std::filesystem::remove("cfg");
}

TEST_F(StartupFailureTest, AFailedVideoSetUpIsReportedAndKeepsTheSavedMode) {
  std::ofstream("cfg", std::ios::binary) << "fscr=N\r\n";
  TCommandLine line;
  line.Fullscreen = true;
  ::testing::internal::CaptureStderr();
  front::Start(NoMode, line);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(Running);
  EXPECT_EQ(said, "kestrune: the video set-up failed: a refused mode\n");
  EXPECT_EQ(front::ReadFile("log.txt"), "kestrune: the video set-up failed: a refused mode\r\n");
  ShutDown();
  // The switch toward full screen was tried and failed; the file keeps its window.
  EXPECT_NE(front::ReadFile("cfg").find("fscr=N\r\n"), std::string::npos);
  std::filesystem::remove("cfg");
}

// --windowed and --fullscreen choose this run's mode; only a switch with F4 away from
// it reaches the settings file.
TEST_F(StartupFailureTest, TheCommandLinesModeIsForThisRunOnly) {
  std::ofstream("cfg", std::ios::binary) << "fscr=Y\r\n";
  TCommandLine line;
  line.Fullscreen = false;
  front::Start(WindowOnly, line);
  ASSERT_TRUE(Running);
  EXPECT_FALSE(Fullscreen);
  ShutDown();
  EXPECT_NE(front::ReadFile("cfg").find("fscr=Y\r\n"), std::string::npos);

  std::ofstream("cfg", std::ios::binary) << "fscr=N\r\n";
  front::Start(SDL_SetVideoMode, line);
  ASSERT_TRUE(Running);
  ToggleVideoMode();  // F4: the player asks for full screen
  EXPECT_TRUE(Fullscreen);
  ShutDown();
  EXPECT_NE(front::ReadFile("cfg").find("fscr=Y\r\n"), std::string::npos);
  std::filesystem::remove("cfg");
}

// --scale sets this run's window, whatever the settings file says, and the file keeps
// its own scale; at --scale 1 the game draws on the window itself, as it always has.
TEST_F(StartupFailureTest, TheCommandLinesScaleIsForThisRunOnly) {
  const struct {
    std::optional<uint8_t> scale;
    int width;
  } cases[] = {{2, 1600}, {1, 800}, {std::nullopt, 2400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    std::ofstream("cfg", std::ios::binary) << "scale=3\r\n";
    TCommandLine line;
    line.Scale = c.scale;
    front::Start(SDL_SetVideoMode, line);
    ASSERT_TRUE(Running);
    EXPECT_EQ(VideoSurface->w, c.width);
    EXPECT_EQ(VideoSurface->h, c.width * 3 / 4);
    EXPECT_EQ(ScreenSurface->w, 800);
    EXPECT_NE(ScreenSurface, VideoSurface);
    ShutDown();
    EXPECT_NE(front::ReadFile("cfg").find("\r\nscale=3\r\n"), std::string::npos);
  }
  std::filesystem::remove("cfg");
}

// The name, the mode and the endpoint are applied as the lobby's controls would.
TEST_F(StartupFailureTest, TheCommandLineSetsTheLobby) {
  TCommandLine line;
  line.Name = "Kes";
  line.Mode = ModeCoop;
  line.Server = "0";  // a port the system chooses, so that tests never collide
  front::Start(SDL_SetVideoMode, line);
  ASSERT_TRUE(Running);
  EXPECT_EQ(GameType, GameServer);
  EXPECT_TRUE(ServerOpen);
  EXPECT_NE(NetSocket, nullptr);
  EXPECT_EQ(Players[LocalPlayer].Name, "Kes");
  EXPECT_EQ(Players[LocalPlayer].Controller, ControllerHuman);
  EXPECT_EQ(GameMode, ModeCoop);
  EXPECT_EQ(Players[7].Team, 1);
  ShutDown();
  EXPECT_EQ(NetSocket, nullptr);

  TCommandLine client;
  client.Connect = "127.0.0.1:010666";
  front::Start(SDL_SetVideoMode, client);
  EXPECT_EQ(GameType, GameClient);
  EXPECT_TRUE(ClientConnected);
  EXPECT_EQ(AddressText, "127.0.0.1:10666");  // rewritten as the address field does
  EXPECT_EQ(ServerPortNet, SDL_SwapBE16(10666));
}

// A server that quits in the middle of a match tells its remote players so.
TEST_F(StartupFailureTest, AServerThatQuitsTellsItsPlayers) {
  TCommandLine line;
  line.Server = "0";
  front::Start(SDL_SetVideoMode, line);
  ASSERT_TRUE(ServerOpen);
  TPeer player;
  player.Open();
  Players[2].Controller = ControllerHuman;
  Players[2].PeerHost = Loopback();
  Players[2].PeerPort = player.Port();
  MatchRunning = true;
  ShutDown();
  TBytes said;
  ASSERT_TRUE(player.Receive(said));
  EXPECT_EQ(said, TBytes{MsgStopped});
  player.Close();
}

// Quitting in the middle of a match ends its replay as the match's end would: the file
// closes with its end record, on the state the last tick left.
TEST_F(StartupFailureTest, QuittingDuringAMatchEndsItsReplay) {
  front::Start(SDL_SetVideoMode, TCommandLine{});
  MatchRunning = true;
  StartMatch();
  ASSERT_TRUE(StartRecording("quit.krr"));
  for (int i = 0; i < 100; ++i) SimTick();
  const uint64_t left = StateDigest();
  Running = false;  // Escape and Space
  ShutDown();
  TReplay replay;
  std::string reason;
  ASSERT_TRUE(LoadReplay("quit.krr", replay, reason)) << reason;
  EXPECT_TRUE(replay.Ended);
  EXPECT_EQ(replay.EndTick, 100u);
  EXPECT_EQ(replay.EndDigest, left);
}

// A host name on the command line is looked up as the line is read; start-up connects to
// the address found, and the client's join reaches the server there.
TEST_F(StartupFailureTest, AHostNameOnTheCommandLineReachesTheServerItNames) {
  ASSERT_EQ(SDLNet_Init(), 0);  // for the server's socket, open before start-up's own
  TPeer server;
  server.Open();
  uint16_t port = server.Port();
  const std::string address = "localhost:" + std::to_string(SDLNet_Read16(&port));
  TCommandLine line;
  std::string text;
  ASSERT_EQ(ReadCommandLine({"--connect", address}, line, text), OptionsRun) << text;
  front::Start(SDL_SetVideoMode, line);
  ASSERT_TRUE(ClientConnected);
  EXPECT_EQ(AddressText, address);
  EXPECT_EQ(FormatIPv4(ServerHost), "127.0.0.1");
  Phase30 = 0;
  ClientTick();
  TBytes join;
  ASSERT_TRUE(server.Receive(join));
  EXPECT_EQ(join.at(0), MsgSessionJoin);
  server.Close();
  SDLNet_Quit();
}

// The lobby's seats of the settings file are the first lobby's, on the seat the player
// left; a client's first lobby is a fresh one, to follow its server. Shutdown keeps them.
TEST_F(StartupFailureTest, TheKeptSeatsAreTheFirstLobbys) {
  std::ofstream("cfg", std::ios::binary) << "seats=CC-P--------\r\nteams=1,1,1,1,5,6,7,8,9,10,11,12\r\n";
  front::Start();
  ASSERT_TRUE(Running);
  EXPECT_EQ(LocalPlayer, 4);
  EXPECT_EQ(Players[4].Controller, ControllerHuman);
  EXPECT_EQ(Players[4].Name, "Player");
  EXPECT_EQ(Players[4].Color, PlayerColors[4]);
  for (uint8_t p : {1, 2}) EXPECT_EQ(Players[p].Controller, ControllerComputer) << int(p);
  for (uint8_t p = 5; p <= MaxSeat; ++p) EXPECT_EQ(Players[p].Controller, ControllerClosed) << int(p);
  EXPECT_EQ(Players[3].Name, "-");
  for (uint8_t p = 1; p <= 4; ++p) EXPECT_EQ(Players[p].Team, 1) << int(p);
  ShutDown();
  EXPECT_NE(front::ReadFile("cfg").find("\r\nseats=CC-P--------\r\nteams=1,1,1,1,5,6,7,8,9,10,11,12\r\n"),
            std::string::npos);

  LocalPlayer = 1;
  TCommandLine client;
  client.Connect = "127.0.0.1:10666";
  front::Start(SDL_SetVideoMode, client);
  EXPECT_EQ(LocalPlayer, 1);
  for (uint8_t p = 2; p <= MaxSeat; ++p) EXPECT_EQ(Players[p].Controller, ControllerComputer) << int(p);
  for (uint8_t p = 1; p <= MaxSeat; ++p) EXPECT_EQ(Players[p].Team, p) << int(p);
  std::filesystem::remove("cfg");
}

TEST_F(StartupFailureTest, SwitchThatCannotComeBackEndsTheLoop) {
  ModesGranted = 0;
  front::Start(OneModeOnly);
  ASSERT_TRUE(Running);
  ToggleVideoMode();
  EXPECT_FALSE(Running);
  EXPECT_EQ(ScreenSurface, nullptr);
}

TEST_F(StartupTest, ReleaseSkipsNullAndThePlaceholder) {
  ReleaseSurface(nullptr);
  ReleaseSurface(PlaceholderSurface);
  ReleaseSurface(PlaceholderSurface);
  EXPECT_EQ(PlaceholderSurface->w, 1);  // still a live surface
  EXPECT_EQ(ReadPixel(PlaceholderSurface, 0, 0), 0u);
}

TEST_F(StartupTest, MainLoopRunsOnePassPerFrameUntilQuit) {
  // A quit request already queued: the pass that reads it still ticks and draws once.
  SDL_Event quit;
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 0);
  uint8_t phase = Phase30;
  AddToDrawList(1);
  Uint32 start = SDL_GetTicks();
  MainLoop();
  EXPECT_FALSE(Running);
  EXPECT_EQ(Phase30, (phase + 1) % 30);
  EXPECT_EQ(DrawCount, 0);
  EXPECT_GE(SDL_GetTicks() - start, 16u);  // the pass was paced

  // With Running already clear no pass runs at all.
  MainLoop();
  EXPECT_EQ(Phase30, (phase + 1) % 30);
}
