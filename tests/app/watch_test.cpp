// Watching a replay: a seat's view opens on that seat's base, and the panel and the
// seat list name the computer levels the replay was recorded with, whatever this
// machine would choose. The spectator's keys and clicks go through the viewer's own
// passes: the digits reach every seat's view, the speed stops at 64x, the panel is
// rebuilt at every speed as often as in play, and the seeks (Home, End, Ctrl+arrows, the
// time bar) land on their ticks. A live match watched from its server has none of the
// seeks, hold or speed, and its views draw their own fog.
#include "app/watch.h"
#include "app/loop.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/digest.h"
#include "core/inputs.h"
#include "frame/panels.h"
#include "match.h"
#include "net/watcher.h"
#include "replay/copy.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "ui/lobby.h"
#include "ui/notices.h"
#include "ui/viewer.h"
#include "ui_fixture.h"

class WatchTest : public UiTest {
 protected:
  void TearDown() override {
    ReplayPlaying = false;
    ReplayFogFromFile = true;
    UiTest::TearDown();
  }

  // A short match of computer seats (seats 1..seats) at these levels, recorded, read
  // back and set up as the viewer sets it up, on a machine whose own choice is "easy".
  static void Watch(const uint8_t (&levels)[MaxSeat + 1], int seats = 4, int ticks = 120) {
    TSimOptions options;
    options.Seats = seats;
    std::copy(levels, levels + MaxSeat + 1, options.Levels);
    SetUpSimMatch(options);
    ASSERT_TRUE(StartRecording("watched.krr"));
    RunTicks(ticks);
    EndInputs();
    std::string reason;
    ASSERT_TRUE(LoadReplay("watched.krr", Replay, reason)) << reason;
    LevelChoice = LevelEasy;
    for (uint8_t& level : ComputerLevel) level = LevelEasy;
    StartWatching();
  }

  static constexpr uint8_t Normal[MaxSeat + 1] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

  // A key typed in the viewer, its press and its release each in a pass of their own.
  static void Key(SDLKey sym, SDLMod mod = KMOD_NONE) {
    PushKey(sym, true, 0, mod);
    WatchFrame();
    PushKey(sym, false, 0, mod);
    WatchFrame();
  }

  // The legend's line at y, as the viewer draws it over the screen.
  static ::testing::AssertionResult LegendShows(int16_t y, const std::string& text, uint32_t color) {
    return ShowsText(ScreenSurface, 5, y, text, AlignLeft, color, 1, y, 159, y + 7);
  }

  // The seat's first Factory.
  static uint16_t FactoryOf(uint8_t seat) {
    for (uint16_t i = 1; i <= MaxUnits; ++i)
      if (Units[i].Hp > 0 && Units[i].Owner == seat && Units[i].Kind == KindFactory) return i;
    return 0;
  }

  // The world point lies in the world view, and the seat's team sees it.
  static ::testing::AssertionResult InViewAndLit(int16_t x, int16_t y) {
    const int sx = x - CameraX, sy = y - CameraY;
    if (sx <= PanelRight || sx >= 800 || sy < 0 || sy >= 600)
      return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is at (" << sx << ", " << sy << ") on screen";
    if (Fog[(x / FogCellSize) * FogCells + y / FogCellSize] != 2)
      return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is dark";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(WatchTest, TheLevelsShownAreTheRecordedOnes) {
  struct Case {
    const char* name;
    uint8_t levels[MaxSeat + 1];
    const char* field;
    const char* seats[4];  // seats 1..4 on the seat list
    // clang-format off
  } cases[] = {
      {"all hard", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, "hard", {"AI(h)", "AI(h)", "AI(h)", "AI(h)"}},
      {"seat 3 easy", {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "mixed", {"AI(n)", "AI(n)", "AI(e)", "AI(n)"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Watch(c.levels);
    DrawPanel();
    DrawPlayerList();
    EXPECT_TRUE(PanelShows(80, 261, c.field, AlignCenter, ColorGrey, 40, 119));
    for (int p = 1; p <= 4; ++p)
      EXPECT_TRUE(PanelShows(44, int16_t(407 + 20 * (p - 1)), c.seats[p - 1], AlignLeft, ColorWhite, 40, 119)) << p;
    EXPECT_TRUE(PanelShows(44, 407 + 20 * 4, "-", AlignLeft, ColorGrey, 40, 119));  // a closed seat has no level
  }
}

TEST_F(WatchTest, ASeatsViewOpensOnItsBase) {
  Watch(Normal);
  for (uint8_t seat = 1; seat <= 4; ++seat) {
    SCOPED_TRACE(testing::Message() << "seat " << int(seat));
    ShowView(seat);
    const uint16_t f = FactoryOf(seat);
    ASSERT_GT(f, 0);
    EXPECT_TRUE(InViewAndLit(Units[f].X, Units[f].Y));
  }

  // The first Factory standing, wherever it is; with none, where the seat began.
  Units[FactoryOf(3)].Hp = 0;
  const uint16_t moved = Make(KindFactory, 3, 2500, 2500);
  ShowView(1);
  ShowView(3);
  EXPECT_EQ(CameraX, 2500 - 480);
  EXPECT_EQ(CameraY, 2500 - 300);
  Units[moved].Hp = 0;
  ShowView(1);
  ShowView(3);
  const int sx = StartX[3] - CameraX, sy = StartY[3] - CameraY;
  EXPECT_TRUE(sx > PanelRight && sx < 800 && sy >= 0 && sy < 600) << sx << "," << sy;
}

TEST_F(WatchTest, TheDigitsReachEverySeatsViewAndNoneBeyond) {
  Watch(Normal, MaxSeat);
  // In this order: each case starts from the view the one before left.
  const struct {
    SDLKey key;
    SDLMod mod;
    uint8_t view;
    // clang-format off
  } cases[] = {
      {SDLK_9, KMOD_NONE, 9},    {SDLK_0, KMOD_LSHIFT, 10}, {SDLK_1, KMOD_RSHIFT, 11},
      {SDLK_2, KMOD_LSHIFT, 12}, {SDLK_3, KMOD_LSHIFT, 12},  // there is no seat 13
      {SDLK_0, KMOD_NONE, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << SDL_GetKeyName(c.key) << " mod " << c.mod);
    Key(c.key, c.mod);
    EXPECT_EQ(ViewSeat, c.view);
    EXPECT_TRUE(LegendShows(354, c.view == 0 ? "View: all" : "View: seat " + U8ToText(c.view), ColorWhite));
    if (c.view == 0) continue;
    EXPECT_EQ(LocalPlayer, c.view);
    const uint16_t f = FactoryOf(c.view);
    ASSERT_GT(f, 0);
    EXPECT_TRUE(InViewAndLit(Units[f].X, Units[f].Y));
  }
}

TEST_F(WatchTest, TheSpeedDoublesUpTo64xAndNoFurther) {
  Watch(Normal, 4, 1000);
  const struct {
    SDLKey key;
    uint8_t speed;
  } steps[] = {{SDLK_PLUS, 2},  {SDLK_EQUALS, 4}, {SDLK_KP_PLUS, 8}, {SDLK_PLUS, 16},     {SDLK_PLUS, 32},
               {SDLK_PLUS, 64}, {SDLK_PLUS, 64},  {SDLK_MINUS, 32},  {SDLK_KP_MINUS, 16}, {SDLK_MINUS, 8},
               {SDLK_MINUS, 4}, {SDLK_MINUS, 2},  {SDLK_MINUS, 1},   {SDLK_MINUS, 1}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << SDL_GetKeyName(s.key) << " to " << int(s.speed) << "x");
    Key(s.key);
    EXPECT_EQ(ReplaySpeed, s.speed);
    // The passes of the key have brought the ticks round to the panel's phase.
    const uint32_t before = MatchTime;
    WatchFrame();
    EXPECT_EQ(MatchTime - before, s.speed) << "ticks in one pass";
    EXPECT_TRUE(LegendShows(342, "Replay " + U8ToText(s.speed) + "x", ColorYellow));
  }
}

TEST_F(WatchTest, ThePanelIsRebuiltAtEverySpeedAsOftenAsInPlay) {
  Watch(Normal, 4, 1000);  // long enough for 64x
  const uint32_t marker = ColorRed;
  for (uint8_t speed = 1; speed <= FastestReplaySpeed; speed = uint8_t(speed * 2)) {
    SCOPED_TRACE(testing::Message() << int(speed) << "x");
    StartWatching();
    WatchFrame();  // one tick: the panel's phase is left behind
    while (ReplaySpeed < speed) Key(SDLK_PLUS);
    int rebuilt = 0;
    for (int frame = 0; frame < 8; ++frame) {
      SDL_FillRect(
          PanelSurface, nullptr,
          SDL_MapRGB(PanelSurface->format, uint8_t(marker >> 24), uint8_t(marker >> 16), uint8_t(marker >> 8)));
      WatchFrame();
      if (front::ColorAt(PanelSurface, 160, 599) != marker) {
        rebuilt += 1;
        EXPECT_EQ(ClockSeconds, MatchTime / 60) << "the clock of the pass's last tick";
      }
    }
    // Every fourth tick: at 1x every fourth pass, at 2x every second, from 4x every pass.
    EXPECT_EQ(rebuilt, speed >= 4 ? 8 : 2 * speed);
  }
}

// With the replay held, so that a seek lands where the pass leaves it: each key seeks
// from where the one before landed, within the replay's ends, the bar and the panel
// show where, and the replay, let go at 64x, still ends on its recorded digest.
TEST_F(WatchTest, HomeEndAndCtrlArrowsSeekAndTheReplayStillEndsOnItsDigest) {
  Watch(Normal, 4, 2000);
  Key(SDLK_p);
  const struct {
    SDLKey key;
    SDLMod mod;
    uint32_t tick;
    // clang-format off
  } steps[] = {
      {SDLK_END, KMOD_NONE, 2000},    {SDLK_LEFT, KMOD_LCTRL, 1400}, {SDLK_LEFT, KMOD_RCTRL, 800},
      {SDLK_RIGHT, KMOD_LCTRL, 1400}, {SDLK_RIGHT, KMOD_LCTRL, 2000}, {SDLK_RIGHT, KMOD_LCTRL, 2000},
      {SDLK_HOME, KMOD_NONE, 0},      {SDLK_LEFT, KMOD_LCTRL, 0},     {SDLK_RIGHT, KMOD_LCTRL, 600},
      {SDLK_LEFT, KMOD_NONE, 600},  // the arrow alone moves the view, not the time
  };
  // clang-format on
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << SDL_GetKeyName(s.key) << " mod " << s.mod << " to " << s.tick);
    Key(s.key, s.mod);
    EXPECT_EQ(InputTick, s.tick);
    EXPECT_FALSE(ReplayOver);
    EXPECT_EQ(front::ColorAt(ScreenSurface, TimeBarX(s.tick), TimeBarTop + 2), ColorYellow) << "the position's mark";
    EXPECT_EQ(ClockSeconds, MatchTime / 60) << "the panel, held, composed at the seek";
  }
  Key(SDLK_p);
  while (ReplaySpeed < FastestReplaySpeed) Key(SDLK_PLUS);
  for (int pass = 0; pass < 100 && !ReplayOver; ++pass) WatchFrame();
  ASSERT_TRUE(ReplayOver);
  EXPECT_EQ(StateDigest(), Replay.EndDigest);
}

// A click on the strip of the time bar seeks to the tick its point stands for, the ends
// of the strip beyond the bar to the replay's ends, and the panel shows the moment at
// once; a drag seeks as it goes until the button is let go; a click elsewhere in the
// world view seeks nowhere.
TEST_F(WatchTest, TheTimeBarsClickAndDragSeekToTheTickOfTheirPoint) {
  Watch(Normal, 4, 1024);
  Key(SDLK_p);
  const int16_t y = (TimeBarTop + TimeBarBottom) / 2;
  const struct {
    int16_t x, y;
    uint32_t tick;
    // clang-format off
  } clicks[] = {
      {TimeBarLeft + 256, y, 512},          {TimeBarLeft, TimeBarTop, 0},     {TimeBarRight, TimeBarBottom, 1024},
      {TimeBarLeft + 1, y, 2},              {TimeBarRight - 1, y, 1022},      {PanelRight + 1, y, 0},
      {799, y, 1024},                       {TimeBarLeft + 128, TimeBarTop - 1, 1024},  // above the strip
      {TimeBarLeft + 128, TimeBarBottom + 1, 1024},                                      // in the scroll band
  };
  // clang-format on
  for (const auto& c : clicks) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    Click(c.x, c.y, SDL_BUTTON_LEFT, WatchFrame);
    EXPECT_EQ(InputTick, c.tick);
    EXPECT_EQ(ClockSeconds, MatchTime / 60) << "the panel, held, composed at the seek";
  }
  PushMotion(TimeBarLeft + 64, y);
  PushButton(SDL_BUTTON_LEFT, true);
  WatchFrame();
  EXPECT_EQ(InputTick, 128u);
  for (const int16_t x : {int16_t(TimeBarLeft + 192), int16_t(TimeBarLeft + 32), int16_t(TimeBarRight + 20)}) {
    PushMotion(x, y - 40);  // off the strip, the drag goes on
    WatchFrame();
    EXPECT_EQ(InputTick, TimeBarTick(x)) << x;
  }
  PushButton(SDL_BUTTON_LEFT, false);
  WatchFrame();
  PushMotion(TimeBarLeft + 100, y);
  WatchFrame();
  EXPECT_EQ(InputTick, 1024u) << "let go, the bar stays";
  EXPECT_TRUE(ShowsText(ScreenSurface, 795, TimeBarTop + 5, "0:17", AlignRight, ColorWhite, 740, TimeBarTop, 799,
                        TimeBarBottom))
      << "the length";
}

// A live match watched from its server: the units as the watcher took them, no seek, hold
// or speed, and each view's fog drawn here from the units.
class LiveWatchTest : public WatchTest {
 protected:
  void SetUp() override {
    WatchTest::SetUp();
    StartEmptyMatch();
    StartSpectating();
    WatchingLive = true;
    WatchAdmitted = true;
  }
  void TearDown() override {
    WatchingLive = WatchAdmitted = false;
    WatchTest::TearDown();
  }
  static void LiveKey(SDLKey sym, SDLMod mod = KMOD_NONE) {
    PushKey(sym, true, 0, mod);
    WatchLiveFrame();
    PushKey(sym, false, 0, mod);
    WatchLiveFrame();
  }
  static uint8_t FogAt(uint16_t u) { return Fog[Units[u].CellX * FogCells + Units[u].CellY]; }
};

TEST_F(LiveWatchTest, ItHasNoSeekHoldOrSpeedAndEachViewDrawsItsOwnFog) {
  const uint16_t own = Make(KindTank, 2, 1000, 1000), other = Make(KindTank, 3, 3000, 3000);
  GameType = GameClient;  // the units stand as the watcher took them; this machine runs no match of its own
  for (const SDLKey sym : {SDLK_PLUS, SDLK_p, SDLK_HOME, SDLK_END}) LiveKey(sym);
  LiveKey(SDLK_RIGHT, KMOD_LCTRL);
  EXPECT_EQ(ReplaySpeed, 1);
  EXPECT_FALSE(ReplayHeld);
  EXPECT_FALSE(SeekWanted);
  Click(TimeBarLeft + 100, (TimeBarTop + TimeBarBottom) / 2, SDL_BUTTON_LEFT, WatchLiveFrame);
  EXPECT_FALSE(SeekWanted || TimeBarHeld) << "no time bar";
  EXPECT_TRUE(LegendShows(342, "Live 0:00", ColorYellow));

  LiveKey(SDLK_2);
  EXPECT_EQ(ViewSeat, 2);
  EXPECT_NE(FogAt(own), 0) << "seat 2's unit lights its place";
  EXPECT_EQ(FogAt(other), 0) << "seat 3's stands in seat 2's fog";
  LiveKey(SDLK_0);
  EXPECT_EQ(FogAt(other), 2) << "the whole map lit";
}

// What the watcher takes of the server's replay goes into a new file of replays/; a watch
// left before the copy is whole keeps its whole records; a server that records nothing is
// told over the world view; and a game that records nothing copies nothing.
TEST_F(LiveWatchTest, TheWatchersCopyGoesIntoReplaysAndALeftOneKeepsItsWholeRecords) {
  const std::filesystem::path before = std::filesystem::current_path();
  const std::filesystem::path home = before / "live_watch_copy";
  std::filesystem::create_directory(home);
  std::filesystem::current_path(home);
  const bool recording = RecordMatches;
  RecordMatches = true;
  const auto take = [](bool begun, const char* bytes, uint32_t whole) {
    ReplayCopy.Begun = begun;
    ReplayCopy.TakenSize = int(std::strlen(bytes));
    std::memcpy(ReplayCopy.Taken, bytes, std::strlen(bytes));
    ReplayCopy.Whole = whole;
    KeepWatchedReplay();
    ReplayCopy.Begun = false;
    ReplayCopy.TakenSize = 0;
  };
  take(true, "KRRP-head", 9);
  const std::string copy = CopyPath;
  EXPECT_EQ(copy.rfind("replays/", 0), 0u) << copy;
  take(false, "-half", 9);  // the server's file had not been flushed past the header
  LeaveWatch();
  EXPECT_TRUE(CopyPath.empty());
  std::ifstream in(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "KRRP-head");

  ReplayCopy.NoReplay = true;
  KeepWatchedReplay();
  ReplayCopy.NoReplay = false;
  EXPECT_STREQ(Notices[0].Text, "The server records no replay of this match");
  EXPECT_TRUE(CopyWatchedReplays);
  RecordMatches = false;
  KeepWatchedReplay();
  EXPECT_FALSE(CopyWatchedReplays);
  RecordMatches = recording;
  std::filesystem::current_path(before);
  std::filesystem::remove_all(home);
}
