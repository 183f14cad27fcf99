// The main loop's pass: the help holds a single-player match and no other, and at
// its outcome a single-player match stands still (the world, the clock and the panel as
// they were, the units still drawn) and its replay ends there, playing back to that
// state; a later Reset writes no second end; a server's match ticks on past its outcome.
#include "app/loop.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/digest.h"
#include "core/inputs.h"
#include "core/orders.h"
#include "frame/world.h"
#include "replay/playback.h"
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
    ServerOpen = type == GameServer;             // no socket: the tests' network step only counts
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

struct TEnding {
  const char* Name;
  uint8_t Type;
  bool Defeat;  // seat 1's army is killed; otherwise nobody is left against it
  bool Stands;
};

const TEnding Endings[] = {
    {"SingleVictory", GameSingle, false, true},
    {"SingleDefeat", GameSingle, true, true},
    {"ServerTicksOn", GameServer, false, false},
};

std::vector<uint8_t> Bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class LoopEndTest : public UiTest, public ::testing::WithParamInterface<TEnding> {
 protected:
  void TearDown() override {
    ReplayPlaying = false;
    UiTest::TearDown();
  }
  // One pass of the main loop; the number of units the tick put on the draw list.
  static int16_t DrawnPass() {
    ProcessInput();
    LoopTick();
    const int16_t drawn = DrawCount;
    DrawFrame();
    return drawn;
  }
};

TEST_P(LoopEndTest, AtTheOutcomeASinglePlayerMatchStandsAndItsReplayEnds) {
  const TEnding& e = GetParam();
  GameType = e.Type;
  SeedMatch(7);  // as the reset before the match would
  // Seat 1 alone, or against seat 2.
  for (uint8_t s = e.Defeat ? 3 : 2; s <= MaxSeat; ++s) {
    Players[s].Controller = ControllerClosed;
    SetSeatController(s);
  }
  MatchRunning = true;
  StartMatch();
  MouseX = 480, MouseY = 300;  // off the scrolling edges: the view stays on seat 1's base
  ASSERT_TRUE(StartRecording("end.krr"));
  // Seat 1's units are under way when the match is decided.
  IssueCommand(-32768, -32768, 32767, 32767, CmdSelectRect, 1);
  DrawnPass();
  IssueCommand(2500, 2500, 0, 0, CmdMove, 1);
  DrawnPass();
  if (e.Defeat)
    for (uint16_t i = 1; i <= MaxUnits; ++i)
      if (Units[i].Hp > 0 && Units[i].Owner == 1) KillUnit(i);
  int16_t drawn = 0;
  for (int i = 0; i < 30 && Outcome == 0; ++i) drawn = DrawnPass();
  ASSERT_EQ(Outcome, e.Defeat ? 1 : 2);
  const uint32_t played = InputTick, time = MatchTime;
  const uint64_t decided = StateDigest();

  std::string reason;
  ASSERT_TRUE(LoadReplay("end.krr", Replay, reason)) << reason;
  EXPECT_EQ(Replay.Ended, e.Stands);
  if (e.Stands) {
    EXPECT_EQ(Replay.EndTick, played);
    EXPECT_EQ(Replay.EndDigest, decided);
  }

  static TUnit units[MaxUnits + 1];
  std::memcpy(units, Units, sizeof Units);
  for (int i = 0; i < 100; ++i) {
    const int16_t shown = DrawnPass();
    if (e.Stands) ASSERT_EQ(shown, drawn) << "pass " << i << ": the units as they stand, drawn as before";
  }
  if (e.Stands) {
    EXPECT_EQ(MatchTime, time);
    EXPECT_EQ(std::memcmp(units, Units, sizeof Units), 0) << "a unit moved after the outcome";
    EXPECT_EQ(Outcome, e.Defeat ? 1 : 2);
  } else {
    EXPECT_EQ(MatchTime, time + 100);
    return;
  }
  EXPECT_GT(drawn, 0) << "no unit in view to hold still";

  const std::vector<uint8_t> ended = Bytes("end.krr");
  Click(120, 570);  // Reset
  ASSERT_FALSE(MatchRunning);
  EXPECT_EQ(Bytes("end.krr"), ended) << "the Reset wrote to the ended replay";

  if (e.Defeat) return;  // the kill came from no input, so only the victory plays back
  StartPlayback();
  while (PlaybackStep()) SimTick();
  EndInputs();
  EXPECT_EQ(InputTick, played);
  EXPECT_EQ(StateDigest(), decided);
}

INSTANTIATE_TEST_SUITE_P(Endings, LoopEndTest, ::testing::ValuesIn(Endings),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
