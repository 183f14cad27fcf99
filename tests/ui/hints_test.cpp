// The first-match hints, through the main loop's own passes: the steps in order, each
// leaving once the player has done it, off by the settings key, and gone for good after
// a victory or three single-player matches.
#include "ui/hints.h"

#include <cstring>

#include "ui_fixture.h"

namespace {

class HintsTest : public UiTest {
 protected:
  static void StartOrReset() { Click(120, 570, SDL_BUTTON_LEFT, RunFrame); }
  static TPlayer& Me() { return Players[LocalPlayer]; }
  // A left drag between two screen points, released in a pass of its own.
  static void Drag(int x1, int y1, int x2, int y2) {
    PushMotion(x1, y1);
    PushButton(SDL_BUTTON_LEFT, true);
    Pass();
    PushMotion(x2, y2);
    Pass();
    PushButton(SDL_BUTTON_LEFT, false);
    Pass(3);  // the selection is made by the tick and counted by its unit pass
  }
  // Passes until the seat holds `count` units of the kind, at most `limit` of them, and
  // one more, whose hints see what the last tick did.
  static void PassUntilCount(uint8_t kind, int count, int limit) {
    for (int i = 0; i < limit && Me().Count[kind] < count; ++i) Pass();
    Pass();
  }
};

TEST_F(HintsTest, TheStepsComeInOrderAndEachLeavesOnceDone) {
  StartOrReset();
  ASSERT_TRUE(MatchRunning);
  Me().Energy = 5000;
  Pass(120);  // the generator beside the base falls to its Ticks by themselves, which is no step
  ASSERT_EQ(Me().Count[KindGenerator], 1);
  ASSERT_EQ(HintStep(), HintSelect);
  const std::string select = HintLine();
  EXPECT_EQ(select, "Drag with the left button over your units to select them");
  const int left = 480 - 4 * int(select.size()), right = left + 8 * int(select.size()) - 1;
  EXPECT_TRUE(ShowsText(ScreenSurface, 480, 40, select, AlignCenter, ColorCyan, left, 40, right, 47));

  const uint16_t factory = FirstUnit(KindFactory, LocalPlayer);
  const int16_t fx = Units[factory].X, fy = Units[factory].Y;
  const int dx = fx < MapSize / 2 ? 1 : -1, dy = fy < MapSize / 2 ? 1 : -1;  // towards the middle of the map
  const int sx = fx - CameraX, sy = fy - CameraY;
  Drag(sx - 80, sy - 80, sx + 80, sy + 80);  // the whole base
  EXPECT_EQ(HintStep(), HintMove);

  Click(sx + 150 * dx, sy, SDL_BUTTON_RIGHT, RunFrame);
  EXPECT_EQ(HintStep(), HintGenerator);

  // Without a Tick the step points to the button that makes one.
  const std::string generator = HintLine();
  for (uint16_t tick; (tick = FirstUnit(KindTick, LocalPlayer)) != 0;) KillUnit(tick);
  Pass();
  EXPECT_STREQ(HintLine(), "No Tick left: the Tick button on the panel makes one at your Factory");
  Make(KindTick, LocalPlayer, int16_t(fx + 150 * dx), fy);
  Pass();
  EXPECT_EQ(HintLine(), generator);
  Make(KindGenerator, 0, int16_t(fx + 150 * dx), int16_t(fy + 60 * dy));  // beside the new Tick
  PassUntilCount(KindGenerator, 2, 600);
  EXPECT_EQ(HintStep(), HintTank);

  // A Tank lost before the new one comes: the new one still counts.
  KillUnit(FirstUnit(KindTank, LocalPlayer));
  Pass();
  Click(140, 220, SDL_BUTTON_LEFT, RunFrame);  // Tank
  ASSERT_TRUE(TankOrderBusy);
  EXPECT_EQ(HintStep(), HintTank);
  PassUntilCount(KindTank, 2, 600);
  EXPECT_EQ(HintStep(), HintFactory);

  Make(KindTick, LocalPlayer, fx, int16_t(fy + 200 * dy));  // in open ground
  Pass(40);
  Drag(sx - 30, sy + 200 * dy - 30, sx + 30, sy + 200 * dy + 30);
  ASSERT_EQ(Me().SelCount[KindTick], 1);
  Click(20, 220, SDL_BUTTON_LEFT, RunFrame);  // Factory
  Pass();
  ASSERT_EQ(Me().Count[KindFactory], 2);
  EXPECT_EQ(HintStep(), HintUpgrade);

  Click(20, 260, SDL_BUTTON_LEFT, RunFrame);  // LV
  Pass();
  ASSERT_EQ(Me().Level, 1);
  EXPECT_EQ(HintStep(), HintCount);
  EXPECT_EQ(HintLine(), nullptr);
}

// A step the player did before it was shown is not shown at all.
TEST_F(HintsTest, AStepDoneAheadOfItsTurnIsPassedOver) {
  StartOrReset();
  Me().Energy = 5000;
  Pass(30);
  Click(20, 260, SDL_BUTTON_LEFT, RunFrame);  // LV, long before its turn
  Pass();
  ASSERT_EQ(Me().Level, 1);
  EXPECT_EQ(HintStep(), HintSelect);
  EXPECT_TRUE(HintDone[HintUpgrade]);
  EXPECT_FALSE(HintDone[HintFactory]);
}

TEST_F(HintsTest, TheKeyTurnsThemOffAndTheyStopAfterAVictoryOrThreeMatches) {
  const struct {
    bool wanted;
    uint8_t played;
    bool won, shown;
  } cases[] = {{true, 0, false, true},   {true, 2, false, true}, {true, 3, false, false},
               {false, 0, false, false}, {true, 0, true, false}, {true, 255, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wanted << " " << int(c.played) << " " << c.won);
    HintsWanted = c.wanted, SinglesPlayed = c.played, SingleWon = c.won;
    StartOrReset();
    ASSERT_TRUE(MatchRunning);
    EXPECT_EQ(HintLine() != nullptr, c.shown);
    EXPECT_EQ(SinglesPlayed, c.played == 255 ? 255 : c.played + 1);
    Pass(5);
    EXPECT_EQ(SinglesPlayed, c.played == 255 ? 255 : c.played + 1) << "a match counts once";
    StartOrReset();  // Reset
    ASSERT_FALSE(MatchRunning);
    EXPECT_EQ(HintLine(), nullptr);
  }

  // The first victory ends them at once, and for the matches after it.
  HintsWanted = true, SinglesPlayed = 0, SingleWon = false;
  StartOrReset();
  ASSERT_NE(HintLine(), nullptr);
  for (uint16_t i = 1; i <= MaxUnits; ++i)
    if (Units[i].Hp > 0 && Units[i].Kind != KindGenerator && !SameTeam(Units[i].Owner, LocalPlayer)) KillUnit(i);
  Pass(31);
  ASSERT_EQ(Outcome, 2);
  EXPECT_TRUE(SingleWon);
  EXPECT_EQ(HintLine(), nullptr);
  StartOrReset();
  StartOrReset();
  EXPECT_EQ(HintLine(), nullptr);
}

// Only the lobby before the very first single-player match says how to make it gentler.
TEST_F(HintsTest, TheLobbyBeforeTheFirstMatchSuggestsAGentlerOne) {
  EXPECT_TRUE(FirstMatchAhead());
  HintsWanted = false;
  EXPECT_FALSE(FirstMatchAhead());
  HintsWanted = true;
  GameType = GameServer;
  EXPECT_FALSE(FirstMatchAhead());
  GameType = GameSingle;
  StartOrReset();
  EXPECT_FALSE(FirstMatchAhead());
  StartOrReset();
  ASSERT_FALSE(MatchRunning);
  EXPECT_FALSE(FirstMatchAhead());
}

// A server's match is not a single-player one: no hint, and nothing counted.
TEST_F(HintsTest, AServersMatchShowsNoneAndCountsNothing) {
  GameType = GameServer;
  ServerOpen = true;  // no socket: the tests' network step only counts
  StartOrReset();
  ASSERT_TRUE(MatchRunning);
  Pass(5);
  EXPECT_EQ(HintLine(), nullptr);
  EXPECT_EQ(SinglesPlayed, 0);
}

}  // namespace
