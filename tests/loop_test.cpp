// The main loop's pass: the help holds a single-player match, and no other.
#include "app/loop.h"

#include "core/inputs.h"
#include "ui_fixture.h"

namespace {

class LoopTest : public UiTest {};

// Under the help a single-player match stands still, and nothing is recorded for the
// frames it is open, so its replay plays as if it never was; a server's match runs on
// for its clients. Once the help closes the match goes on.
TEST_F(LoopTest, TheHelpHoldsASinglePlayerMatchAndNoOther) {
  for (uint8_t type : {GameSingle, GameServer}) {
    SCOPED_TRACE(int(type));
    ResetGame();
    GameType = type;
    ServerOpen = type == GameServer;  // no socket: the tests' network step only counts
    Click(120, 570, SDL_BUTTON_LEFT, RunFrame);  // Start
    ASSERT_TRUE(MatchRunning);
    const uint16_t tank = FirstUnit(KindTank, LocalPlayer);
    ASSERT_GT(tank, 0);
    Units[tank].DestX = int16_t(Units[tank].X + 600);  // on its way east
    Pass(30);
    Tap(SDLK_F1, 0, RunFrame);
    ASSERT_TRUE(HelpShown);
    const uint32_t time = MatchTime, ticks = InputTick;
    const int16_t x = Units[tank].X;
    Pass(100);
    if (type == GameSingle) {
      EXPECT_EQ(MatchTime, time);
      EXPECT_EQ(InputTick, ticks);
      EXPECT_EQ(Units[tank].X, x);
    } else {
      EXPECT_EQ(MatchTime, time + 100);
      EXPECT_GT(Units[tank].X, x);
    }
    Click(400, 300, SDL_BUTTON_LEFT, RunFrame);  // closes the help and does nothing else
    EXPECT_FALSE(HelpShown);
    const uint32_t closed = MatchTime;
    Pass(10);
    EXPECT_EQ(MatchTime, closed + 10);
  }
}

// The help read in the lobby holds nothing: there is no match to hold, and the lobby's
// own counters run on.
TEST_F(LoopTest, TheHelpInTheLobbyHoldsNothing) {
  Tap(SDLK_F1, 0, RunFrame);
  ASSERT_TRUE(HelpShown);
  EXPECT_FALSE(HelpHoldsMatch());
  const uint8_t phase = Phase30;
  Pass(7);
  EXPECT_EQ(Phase30, (phase + 7) % 30);
}

}  // namespace
