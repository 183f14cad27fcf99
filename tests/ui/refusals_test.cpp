// The notices for refused orders: each panel order of the local seat that the next
// tick will refuse says why, and one that the tick carries out says nothing.
#include "ui/refusals.h"

#include "core/orders.h"
#include "ui/notices.h"
#include "ui_fixture.h"

class RefusalsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Lay();
  }
  // A running match with one Tick and, 400 pixels away, one Factory of the local seat,
  // and far off an idle enemy, so that the match stays undecided.
  void Lay() {
    ResetGame();
    ClearNotices();
    StartEmptyMatch();
    HumanSeats({1, 2});
    Make(KindTank, 2, 4500, 4500);
    tick = Make(KindTick, 1, 1000, 1000);
    factory = Make(KindFactory, 1, 1400, 1000);
  }
  static std::string Notice() { return Notices[0].Timer > 0 ? Notices[0].Text : ""; }
  uint16_t tick = 0, factory = 0;
};

TEST_F(RefusalsTest, EachPanelOrderSaysWhyTheTickRefusesIt) {
  struct Case {
    const char* what;
    int x, y;  // the button
    bool tickSelected;
    uint32_t energy;
    int16_t cooldown;
    bool neighbour;
    const char* notice;
  } cases[] = {
      {"Factory, no Tick", 20, 220, false, 500, 0, false, "Select a Tick to build a Factory"},
      {"Factory, poor", 20, 220, true, 150, 0, false, "Not enough energy (Factory 200)"},
      {"Factory, cooling", 20, 220, true, 500, 61, false, "Build cooldown: 2 s"},
      {"Factory, crowded", 20, 220, true, 500, 0, true, "Too close to other units to build here"},
      {"Factory", 20, 220, true, 500, 0, false, ""},
      {"Turel beside a neighbour", 60, 220, true, 500, 0, true, ""},
      {"Turel, poor", 60, 220, true, 99, 0, false, "Not enough energy (Turel 100)"},
      {"Tick, poor", 100, 220, false, 49, 0, false, "Not enough energy (Tick 50)"},
      {"Tank", 140, 220, false, 50, 0, false, ""},
      {"Upgrade, poor", 20, 260, false, 999, 0, false, "Upgrade needs 1000 energy"},
      {"Upgrade", 20, 260, false, 1000, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lay();
    if (c.neighbour) Make(KindTank, 1, 1074, 1000);  // its edge 40 pixels from the Tick's
    Units[tick].Selected = c.tickSelected;
    RunTicks(30);  // every unit has scanned and counted its selection
    Players[1].Energy = c.energy;
    Players[1].BuildCooldown = c.cooldown;
    const uint8_t level = Players[1].Level;
    Click(c.x, c.y);
    EXPECT_EQ(Notice(), c.notice);
    // What the notice said is what the tick does.
    SimTick();
    const bool done = Units[tick].Kind != KindTick || Units[factory].Timer != 0 || Players[1].Level != level;
    EXPECT_EQ(done, *c.notice == 0);
  }
}

TEST_F(RefusalsTest, ABusyFactoryQueuesUntilItsQueueIsFull) {
  Players[1].Energy = 1000;
  RunTicks(30);
  Click(100, 220);  // a Tick, from the idle Factory
  EXPECT_EQ(Notice(), "");
  for (unsigned n = 1; n <= QueueLimit; ++n) {
    SimTick();
    Click(140, 220);
    EXPECT_EQ(Notice(), "Factory busy: queued (" + std::to_string(n) + ")");
  }
  SimTick();
  ASSERT_EQ(QueuedCount(factory), QueueLimit);
  Click(140, 220);
  EXPECT_EQ(Notice(), "Queue full (5)");

  // A seat the computer plays does not queue; a client cannot see the queue and says nothing.
  CancelProduction(factory);
  Players[1].Controller = ControllerComputer;
  Click(140, 220);
  EXPECT_EQ(Notice(), "Every Factory is busy");
  Units[factory].Selected = 1;
  RunTicks(1);
  Click(140, 220);
  EXPECT_EQ(Notice(), "Factory busy");
  ClearNotices();
  GameType = GameClient;
  Click(140, 220);
  EXPECT_EQ(Notice(), "");
  Players[1].Energy = 10;
  Click(140, 220);
  EXPECT_EQ(Notice(), "Not enough energy (Tank 50)");
}

TEST_F(RefusalsTest, TheArmyLimitTheEndAndThePauseAreToldToo) {
  RunTicks(30);
  Players[1].Army = ArmyLimit;
  Click(140, 220);
  EXPECT_EQ(Notice(), "Army limit reached (60): the Tank waits");

  Outcome = 2;
  Players[1].Command = 0;
  Units[tick].Selected = 1;  // a move with a unit selected would leave its marker
  RunTicks(1);
  Click(600, 300, SDL_BUTTON_RIGHT);
  EXPECT_EQ(Notice(), "The match is over: Reset for a new one");
  EXPECT_EQ(PendingCommand(), 0);  // not stored, and no order marker
  for (const TEffect& e : Effects) EXPECT_EQ(e.Timer, 0);
  Outcome = 0;

  PausedBy = 1;
  Click(20, 260);
  EXPECT_EQ(Notice(), "Paused: no orders until the game goes on");
  ClearNotices();
  MatchRunning = false;  // in the lobby nothing is an order yet
  Click(20, 260);
  EXPECT_EQ(Notice(), "");
}
