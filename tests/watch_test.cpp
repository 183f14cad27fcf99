// Watching a replay: a seat's view opens on that seat's base, and the panel and the
// seat list name the computer levels the replay was recorded with, whatever this
// machine would choose.
#include "app/watch.h"

#include <algorithm>
#include <string>

#include "core/inputs.h"
#include "frame/panels.h"
#include "match.h"
#include "replay/playback.h"
#include "ui/spectator.h"
#include "ui_fixture.h"

class WatchTest : public UiTest {
 protected:
  void TearDown() override {
    ReplayPlaying = false;
    ReplayFogFromFile = true;
    UiTest::TearDown();
  }

  // A short match of four computer seats at these levels, recorded, read back and set
  // up as the viewer sets it up, on a machine whose own choice is "easy".
  static void Watch(const uint8_t (&levels)[MaxSeat + 1]) {
    TSimOptions options;
    options.Seats = 4;
    std::copy(levels, levels + MaxSeat + 1, options.Levels);
    SetUpSimMatch(options);
    ASSERT_TRUE(StartRecording("watched.krr"));
    RunTicks(120);
    EndInputs();
    std::string reason;
    ASSERT_TRUE(LoadReplay("watched.krr", Replay, reason)) << reason;
    LevelChoice = LevelEasy;
    for (uint8_t& level : ComputerLevel) level = LevelEasy;
    StartWatching();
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
  } cases[] = {
      {"all hard", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, "hard", {"AI(h)", "AI(h)", "AI(h)", "AI(h)"}},
      {"seat 3 easy", {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "mixed", {"AI(n)", "AI(n)", "AI(e)", "AI(n)"}},
  };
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
  const uint8_t normal[MaxSeat + 1] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  Watch(normal);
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
