// The computer opponent: production mix, falling back to Ticks without income,
// building, digging in, dismantling Turels, patrols, hunts, scouting, and upgrades.
#include "core/computer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/combat.h"
#include "core/orders.h"
#include "core/tick.h"
#include "fixture.h"

namespace {

class ComputerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartEmptyMatch();
  }

  // n units of a kind in a row along y, 100 pixels apart, far from the test's centre.
  static void MakeRow(uint8_t kind, uint8_t owner, int n, int16_t y) {
    for (int i = 0; i < n; ++i) Make(kind, owner, int16_t(100 + 100 * i), y);
  }

  // Random(n) on a copy of the game's generator: what the next draws will be.
  static uint32_t Draw(std::mt19937& copy, uint32_t n) { return uint32_t((uint64_t(copy()) * n) >> 32); }
};

TEST_F(ComputerTest, WrapWalksAcrossTheMap) {
  struct Case {
    int16_t v, expected;
  };
  const Case cases[] = {{4000 + 4000, 4511}, {0, 1511}, {3488, 4999}, {3489, 0}, {9999, 1510}};
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.v), c.expected) << c.v;
}

TEST_F(ComputerTest, FactoryKeepsAboutOneTickPerFiveTanksAndFallsBackWithoutIncome) {
  enum Outcome { Nothing, Tick, Tank, Dismantled };
  struct Case {
    const char* name;
    uint8_t owner;
    int factories, ticks, tanks, generators;  // factories include the deciding one
    uint32_t energy;
    bool busy;
    Outcome outcome;
  };
  const Case cases[] = {
      {"2 Ticks, 9 Tanks: a Tank", 2, 1, 2, 9, 1, 200, false, Tank},
      {"2 Ticks, 10 Tanks: a Tick", 2, 1, 2, 10, 1, 200, false, Tick},
      {"no Ticks: a Tick", 2, 1, 0, 3, 1, 200, false, Tick},
      {"too poor to produce", 2, 1, 0, 0, 1, 40, false, Nothing},
      {"busy", 2, 1, 0, 0, 1, 200, true, Nothing},
      {"no generators, 40 energy, one Factory", 2, 1, 0, 0, 0, 40, false, Dismantled},
      {"no generators, no Ticks, a spare Factory", 2, 2, 0, 0, 0, 200, false, Dismantled},
      {"no generators, but a Tick to capture some", 2, 2, 1, 0, 0, 200, false, Tank},
      {"no generators, busy", 2, 1, 0, 0, 0, 40, true, Nothing},
      {"seat 0 never falls back", 0, 1, 0, 0, 0, 40, false, Nothing},
      {"seat 0 produces without generators", 0, 2, 0, 0, 0, 200, false, Tick},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    StartEmptyMatch();
    const uint16_t f = Make(KindFactory, c.owner, 2500, 2500);
    MakeRow(KindFactory, c.owner, c.factories - 1, 4000);
    MakeRow(KindTick, c.owner, c.ticks, 4200);
    MakeRow(KindTank, c.owner, c.tanks, 4400);
    MakeRow(KindGenerator, c.owner, c.generators, 4600);
    if (c.busy) Units[f].Timer = 100, Units[f].Product = KindTank;
    Players[c.owner].Energy = c.energy;
    ComputerDecide(f);
    const TUnit& n = Units[f];
    switch (c.outcome) {
      case Nothing:
        EXPECT_EQ(n.Kind, KindFactory);
        EXPECT_EQ(n.Timer, c.busy ? 100 : 0);
        EXPECT_EQ(Players[c.owner].Energy, c.energy);
        break;
      case Tick:
      case Tank:
        EXPECT_EQ(n.Product, c.outcome == Tick ? KindTick : KindTank);
        EXPECT_EQ(n.Timer, c.outcome == Tick ? 719 : 479);
        EXPECT_EQ(Players[c.owner].Energy, c.energy - 50);
        break;
      case Dismantled:
        EXPECT_EQ(n.Kind, KindTick);
        EXPECT_EQ(Players[c.owner].Energy, c.energy + 150);
        EXPECT_EQ(Players[c.owner].BuildCooldown, 120);
        break;
    }
    EXPECT_TRUE(CountersMatchTable());
  }
}

TEST_F(ComputerTest, AFactoryWithoutIncomeTurnsIntoATickAtItsNextScan) {
  const uint16_t f = Make(KindFactory, 2, 2500, 2500);  // slot 1 scans when Phase30 is 1
  Players[2].Energy = 40;
  Phase30 = 1;
  for (int i = 0; i < 29; ++i) SimTick();
  EXPECT_EQ(Units[f].Kind, KindFactory);
  SimTick();
  EXPECT_EQ(Units[f].Kind, KindTick);
  EXPECT_EQ(Units[f].Hp, 150);
  EXPECT_EQ(Players[2].Energy, 190u);
  EXPECT_TRUE(CountersMatchTable());
}

TEST_F(ComputerTest, TickBuildsAFactoryFirstThenDigsInAgainstEnemyUnits) {
  struct Case {
    const char* name;
    uint8_t owner;
    uint8_t enemy;  // kind of the one unit near the Tick, 0 for none
    int16_t dx;     // its offset east of the Tick
    uint32_t energy;
    int factories;  // the seat's Factories elsewhere
    int turels;     // and its Turels
    uint8_t kindAfter;
  };
  // edge distances: Tank at 38 is 5, Turel at 136 is 100, Factory at 160 is 102,
  // generator at 100 is 58
  const Case cases[] = {
      {"Tank in reach, 300 energy: the Factory is tried and refused", 2, KindTank, 38, 300, 0, 0, KindTick},
      {"Tank in reach, 250 energy: digs in", 2, KindTank, 38, 250, 0, 0, KindTurel},
      {"Tank in reach, 300 energy, 10 Factories: digs in", 2, KindTank, 38, 300, 10, 0, KindTurel},
      {"Turel in reach with room, 300 energy: becomes a Factory", 2, KindTurel, 136, 300, 0, 0, KindFactory},
      {"Turel in reach, 250 energy: digs in", 2, KindTurel, 136, 250, 0, 0, KindTurel},
      {"an enemy Factory is no reason to dig in", 2, KindFactory, 160, 250, 0, 0, KindTick},
      {"a generator is captured, not fought", 2, KindGenerator, 100, 250, 0, 0, KindTick},
      {"nothing in reach", 2, 0, 0, 250, 0, 0, KindTick},
      {"seat 0 with 31 Turels digs in", 0, KindTank, 38, 250, 0, 31, KindTurel},
      {"seat 0 with 32 Turels does not", 0, KindTank, 38, 250, 0, 32, KindTick},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    StartEmptyMatch();
    MakeRow(KindFactory, c.owner, c.factories, 4500);
    MakeRow(KindTurel, c.owner, c.turels, 4800);
    const uint16_t t = Make(KindTick, c.owner, 2500, 2500);
    Units[t].Phase = 2;  // not a scout
    const uint16_t e = c.enemy ? Make(c.enemy, c.enemy == KindGenerator ? 0 : 1, int16_t(2500 + c.dx), 2500) : 0;
    Players[c.owner].Energy = c.energy;
    Scan(t);
    const TUnit& n = Units[t];
    EXPECT_EQ(n.Kind, c.kindAfter);
    const uint32_t cost = c.kindAfter == KindTick ? 0 : Costs[c.kindAfter];
    EXPECT_EQ(Players[c.owner].Energy, c.energy - cost);
    EXPECT_EQ(n.Target, c.kindAfter == KindTick ? e : 0) << "a staying Tick keeps what it found";
    EXPECT_TRUE(CountersMatchTable());
  }
}

TEST_F(ComputerTest, TurelsGoBackToTicksWithoutTargetOrHealth) {
  struct Case {
    const char* name;
    uint8_t owner;
    int factories;
    int turels;  // including the deciding one
    bool enemy;  // an enemy Tank in range
    int16_t hp;
    bool dismantled;
  };
  const Case cases[] = {
      {"no target", 2, 0, 1, false, 300, true},
      {"a target, 50 hp", 2, 0, 1, true, 50, true},
      {"a target, 51 hp", 2, 0, 1, true, 51, false},
      {"a Factory does not protect other seats", 2, 1, 1, false, 300, true},
      {"seat 0 with a Factory keeps it", 0, 1, 1, false, 300, false},
      {"seat 0 with a Factory keeps it damaged", 0, 1, 1, true, 40, false},
      {"seat 0 without Factories", 0, 0, 1, false, 300, true},
      {"seat 0 with 32 Turels", 0, 1, 32, false, 300, false},
      {"seat 0 with 33 Turels", 0, 1, 33, false, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    StartEmptyMatch();
    const uint16_t t = Make(KindTurel, c.owner, 2500, 2500);
    MakeRow(KindFactory, c.owner, c.factories, 4500);
    MakeRow(KindTurel, c.owner, c.turels - 1, 4800);
    if (c.enemy) Make(KindTank, 1, 2700, 2500);  // edge distance 161
    Units[t].Hp = c.hp;
    Scan(t);
    EXPECT_EQ(Units[t].Kind, c.dismantled ? KindTick : KindTurel);
    EXPECT_TRUE(CountersMatchTable());
  }
}

TEST_F(ComputerTest, TanksHuntOrPatrolByPhase) {
  struct Case {
    uint8_t owner;
    uint8_t army;
    uint8_t phase;
    bool hunts;
  };
  const Case cases[] = {
      {2, 10, 1, false}, {2, 10, 2, true},  {2, 9, 1, true},
      {2, 1, 0, false},  {0, 59, 6, false}, {0, 80, 7, true},  // seat 0 goes by phase alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seat " << int(c.owner) << ", army " << int(c.army) << ", phase "
                                    << int(c.phase));
    ResetGame();
    StartEmptyMatch();
    const uint16_t k = Make(KindTank, c.owner, 1000, 1000);
    Units[k].Phase = c.phase;
    Units[k].Forced = 1;
    Players[c.owner].Army = c.army;
    Sightings[Players[c.owner].Team][1] = TSighting{0, 0, 4000, 4000, 50};
    ComputerDecide(k);
    // a patroller at its waypoint walks on: Wrap(1000 + 1000), then Wrap(3511 + 1000)
    EXPECT_EQ(Units[k].DestX, c.hunts ? 4000 : 3511);
    EXPECT_EQ(Units[k].DestY, c.hunts ? 4000 : 1022);
    EXPECT_EQ(Units[k].Forced, 0);
  }
}

TEST_F(ComputerTest, APatrollerShortOfItsWaypointKeepsIt) {
  const uint16_t k = Make(KindTank, 2, 1000, 1000);
  Units[k].Phase = 0;
  Units[k].DestX = 1183;  // Distance 175, the Tank's range
  ComputerDecide(k);
  EXPECT_EQ(Units[k].DestX, 1183);
  EXPECT_EQ(Units[k].DestY, 1000);
  Units[k].DestX = 1182;  // Distance 174: Wrap(2182), then Wrap(3693 + 1000)
  ComputerDecide(k);
  EXPECT_EQ(Units[k].DestX, 3693);
  EXPECT_EQ(Units[k].DestY, 1204);
}

TEST_F(ComputerTest, HuntSightingGoesToTheNearestLiveAlertOfItsTeam) {
  struct Alert {
    uint8_t team, seat;
    int16_t x, y, timer;
  };
  struct Case {
    const char* name;
    uint8_t team;  // of the Tank's seat 2
    std::vector<Alert> alerts;
    int16_t destX, destY;
  };
  const Case cases[] = {
      {"nearest live alert",
       2,
       {{2, 1, 3000, 1000, 5}, {2, 4, 1000, 2000, 80}, {2, 0, 1100, 1000, 0}, {5, 1, 1000, 1050, 80}},
       1000,
       2000},
      {"a tie goes to the lower seat", 2, {{2, 3, 1000, 2000, 1}, {2, 1, 2000, 1000, 1}}, 2000, 1000},
      {"no live alert: the destination stays", 2, {{2, 1, 1100, 1000, 0}, {3, 1, 1100, 1000, 9}}, 1500, 1500},
      {"the alerts are the team's, not the seat's", 1, {{1, 0, 3000, 3000, 40}, {2, 0, 1100, 1000, 40}}, 3000, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    StartEmptyMatch();
    Players[2].Team = c.team;
    const uint16_t k = Make(KindTank, 2, 1000, 1000);
    Units[k].DestX = Units[k].DestY = 1500;
    for (const Alert& a : c.alerts) Sightings[a.team][a.seat] = TSighting{0, 0, a.x, a.y, a.timer};
    HuntSighting(k);
    EXPECT_EQ(Units[k].DestX, c.destX);
    EXPECT_EQ(Units[k].DestY, c.destY);
  }
}

TEST_F(ComputerTest, SeekGeneratorTakesTheNearestNonAlliedGenerator) {
  Players[3].Team = Players[2].Team;
  Make(KindGenerator, 2, 1050, 1000);  // its own
  Make(KindGenerator, 3, 1100, 1000);  // an ally's
  const uint16_t usedUp = Make(KindGenerator, 0, 1200, 1000);
  const uint16_t east = Make(KindGenerator, 0, 1300, 1000);  // neutral, Distance 288
  Make(KindGenerator, 1, 1000, 1300);                        // an enemy's, also 288, higher slot
  Make(KindTank, 1, 1000, 1100);                             // not a generator
  const uint16_t t = Make(KindTick, 2, 1000, 1000);
  KillUnit(usedUp);
  Units[t].Forced = 1;
  SeekGenerator(t);
  EXPECT_EQ(Units[t].DestX, Units[east].X);
  EXPECT_EQ(Units[t].DestY, Units[east].Y);
  EXPECT_EQ(Units[t].Forced, 0);
}

// Easy leaves the others alone: its Ticks take only neutral generators, its Tanks and
// idle Ticks keep to the square of 500 about its start, it stops at 3 Factories and
// 20 units.
TEST_F(ComputerTest, AnEasySeatStaysAtHomeAndBuildsLittle) {
  ComputerLevel[2] = LevelEasy;
  StartX[2] = 1300, StartY[2] = 220;
  Make(KindGenerator, 1, 1300, 300);  // held by seat 1, the nearest
  const uint16_t neutral = Make(KindGenerator, 0, 2500, 300);
  const uint16_t t = Make(KindTick, 2, 1300, 220);
  SeekGenerator(t);
  EXPECT_EQ(Units[t].DestX, Units[neutral].X);
  KillUnit(neutral);
  for (int step = 0; step < 40; ++step) {  // with none left, the Tick walks about its home
    Units[t].X = Units[t].DestX, Units[t].Y = Units[t].DestY;
    SeekGenerator(t);
    EXPECT_LE(std::abs(Units[t].DestX - 1300), 500) << step;
    EXPECT_GE(Units[t].DestY, 1);
    EXPECT_LE(Units[t].DestY, 220 + 500) << step;
  }
  const uint16_t k = Make(KindTank, 2, 1300, 260);
  Sightings[Players[2].Team][1] = TSighting{0, 0, 4000, 4000, 80};
  for (uint8_t phase : {0, 29}) {  // neither hunts
    Units[k].Phase = phase;
    for (int step = 0; step < 40; ++step) {
      Units[k].X = Units[k].DestX, Units[k].Y = Units[k].DestY;
      ComputerDecide(k);
      EXPECT_LE(std::abs(Units[k].DestX - 1300), 500) << step;
      EXPECT_LE(Units[k].DestY, 720) << step;
    }
  }

  const uint16_t f = Make(KindFactory, 2, 2000, 2000);
  Players[2].Energy = 1000;
  MakeRow(KindTank, 2, 16, 4000);  // with the Tick, the Tank and the Factory: 19 units
  ComputerDecide(f);
  EXPECT_EQ(Units[f].Product, KindTick);
  Units[f].Timer = 0, Units[f].Product = 0;
  Make(KindTank, 2, 3000, 3000);  // 20
  ComputerDecide(f);
  EXPECT_EQ(Units[f].Timer, 0);
  MakeRow(KindFactory, 2, 2, 4500);  // 3 Factories: the Tick builds no fourth
  Units[t].Target = 0;
  ComputerDecide(t);
  EXPECT_EQ(Units[t].Kind, KindTick);
  EXPECT_TRUE(CountersMatchTable());
}

// However many Ticks it has and however rich it is, an easy seat never holds more than
// its 3 Factories through a stretch of play, while a normal one in its place builds on.
TEST_F(ComputerTest, AnEasySeatNeverHoldsMoreThanItsFactoryCap) {
  for (const uint8_t level : {LevelEasy, LevelNormal}) {
    SCOPED_TRACE(LevelNames[level]);
    ResetGame();
    StartEmptyMatch();
    HumanSeats({1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ComputerLevel[2] = level;
    StartX[2] = StartY[2] = 2500;
    Make(KindFactory, 2, 2500, 2500);
    for (int i = 0; i < 8; ++i) Make(KindTick, 2, int16_t(1200 + 350 * i), int16_t(1500 + 250 * (i % 3)));
    for (int i = 0; i < 6; ++i) Make(KindGenerator, 0, int16_t(1000 + 600 * i), 3500);
    uint8_t most = 0;
    for (int tick = 0; tick < 3000; ++tick) {
      Players[2].Energy = 5000;
      SimTick();
      most = std::max(most, Players[2].Count[KindFactory]);
      if (level == LevelEasy) {
        ASSERT_LE(Players[2].Count[KindFactory], 3) << "tick " << tick;
      }
    }
    if (level == LevelNormal) {
      EXPECT_GT(most, 3) << "the easy seat's cap is its own";
    }
  }
}

// Hard sends its Ticks to different generators and keeps four of them.
TEST_F(ComputerTest, AHardSeatSpreadsItsTicksAndKeepsFour) {
  ComputerLevel[2] = LevelHard;
  const uint16_t near = Make(KindGenerator, 0, 1300, 1000);
  const uint16_t far = Make(KindGenerator, 0, 1000, 2000);
  const uint16_t first = Make(KindTick, 2, 1200, 1000);
  const uint16_t second = Make(KindTick, 2, 1000, 1000);
  SeekGenerator(first);
  EXPECT_EQ(Units[first].DestX, Units[near].X);
  SeekGenerator(second);  // 288 to the taken one counts as 1288, more than 984
  EXPECT_EQ(Units[second].DestX, Units[far].X);
  EXPECT_EQ(Units[second].DestY, Units[far].Y);
  ComputerLevel[2] = LevelNormal;  // Normal sends both to the nearest
  SeekGenerator(second);
  EXPECT_EQ(Units[second].DestX, Units[near].X);

  ComputerLevel[2] = LevelHard;
  const uint16_t f = Make(KindFactory, 2, 2500, 2500);
  Make(KindTick, 2, 3000, 3000);  // 3 Ticks and 1 Tank: Normal would make a Tank
  Make(KindTank, 2, 3000, 3100);
  ComputerDecide(f);
  EXPECT_EQ(Units[f].Product, KindTick);
  Units[f].Timer = 0, Units[f].Product = 0;
  Make(KindTick, 2, 3000, 3200);
  ComputerDecide(f);
  EXPECT_EQ(Units[f].Product, KindTank);
}

// A hard Tick 288 from the near generator and 960 from the far one counts the near one
// as taken only by another live Tick of its own seat heading for it and strictly nearer.
TEST_F(ComputerTest, AHardTickCountsAGeneratorTakenOnlyByANearerTickOfItsSeat) {
  struct Case {
    const char* other;
    uint8_t kind, owner;
    int16_t x, y;
    bool headsForNear, dead, takes;
  };
  const Case cases[] = {
      {"its own Tick, 48 away", KindTick, 2, 1250, 1000, true, false, true},
      {"its own Tick, 407 away", KindTick, 2, 1000, 1300, true, false, false},
      {"its own Tick, as near", KindTick, 2, 1600, 1000, true, false, false},
      {"its own Tick heading elsewhere", KindTick, 2, 1250, 1000, false, false, false},
      {"its own Tank", KindTank, 2, 1250, 1000, true, false, false},
      {"an ally's Tick", KindTick, 3, 1250, 1000, true, false, false},
      {"a dead Tick", KindTick, 2, 1250, 1000, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    ResetGame();
    StartEmptyMatch();
    ComputerLevel[2] = LevelHard;
    Players[3].Team = Players[2].Team;
    const uint16_t near = Make(KindGenerator, 0, 1300, 1000);
    const uint16_t far = Make(KindGenerator, 0, 1000, 2000);
    const uint16_t t = Make(KindTick, 2, 1000, 1000);
    Units[t].DestX = Units[near].X, Units[t].DestY = Units[near].Y;  // heading there itself counts for nothing
    const uint16_t o = Make(c.kind, c.owner, c.x, c.y);
    if (c.headsForNear) Units[o].DestX = Units[near].X, Units[o].DestY = Units[near].Y;
    if (c.dead) KillUnit(o);
    SeekGenerator(t);
    EXPECT_EQ(Units[t].DestX, Units[c.takes ? far : near].X);
    EXPECT_EQ(Units[t].DestY, Units[c.takes ? far : near].Y);
  }
}

TEST_F(ComputerTest, SeekGeneratorWalksOnWhenNoneIsLeft) {
  struct Case {
    int16_t destX;  // the Tick stands at (1000, 1000); its destination is (destX, 1000)
    int16_t expectedX, expectedY;
  };
  const Case cases[] = {
      {1000, 3511, 1022},  // at the waypoint: Wrap(2000), then Wrap(3511 + 1000)
      {1166, 3677, 1188},  // Distance 159, inside the range of 160
      {1167, 1167, 1000},  // Distance 160: not there yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destX);
    ResetGame();
    StartEmptyMatch();
    PlaceGenerators();  // the 21 generators of a match, in slots 1..21
    for (uint16_t i = 1; i <= 21; ++i) Units[i].Owner = 2;
    Make(KindGenerator, 0, 1100, 1100);  // slot 22 lies outside the generator slots
    const uint16_t t = Make(KindTick, 2, 1000, 1000);
    Units[t].DestX = c.destX;
    Units[t].Forced = 1;
    SeekGenerator(t);
    EXPECT_EQ(Units[t].DestX, c.expectedX);
    EXPECT_EQ(Units[t].DestY, c.expectedY);
    EXPECT_EQ(Units[t].Forced, 0);
  }
}

TEST_F(ComputerTest, ScoutPicksAFarWaypointOrCrossesTheMap) {
  struct Case {
    int16_t x, y;  // position; the previous waypoint is (x + dx, y + dy)
    int16_t dx, dy;
    enum { Stays, Corners, Crosses } move;
  };
  const Case cases[] = {
      {2500, 2500, 0, 0, Case::Corners},   {201, 2500, 0, 0, Case::Corners},  {4799, 4799, 30, -30, Case::Corners},
      {200, 2500, 50, 40, Case::Crosses},  {2500, 4850, 0, 0, Case::Crosses}, {4900, 100, -60, 60, Case::Crosses},
      {1000, 1000, 104, 0, Case::Corners},  // Distance 99: reached
      {1000, 1000, 105, 0, Case::Stays},    // Distance 100: not yet
  };
  int crossings[2] = {};
  for (const Case& c : cases) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " +" << c.dx << "," << c.dy << ", seed " << seed);
      ResetGame();
      StartEmptyMatch();
      const uint16_t t = Make(KindTick, 0, c.x, c.y);
      Units[t].DestX = int16_t(c.x + c.dx);
      Units[t].DestY = int16_t(c.y + c.dy);
      RandomGenerator.seed(seed);
      std::mt19937 copy = RandomGenerator;
      int16_t ex = Units[t].DestX, ey = Units[t].DestY;
      if (c.move == Case::Corners) {
        ex = int16_t(Sign(int16_t(int(Draw(copy, 5000)) - 2500)) * 2400 + 2500);
        ey = int16_t(Sign(int16_t(int(Draw(copy, 5000)) - 2500)) * 2400 + 2500);
        EXPECT_TRUE(ex == 100 || ex == 2500 || ex == 4900) << ex;
        EXPECT_TRUE(ey == 100 || ey == 2500 || ey == 4900) << ey;
      } else if (c.move == Case::Crosses) {
        const uint32_t axis = Draw(copy, 2);
        ++crossings[axis];
        if (axis == 0)
          ex = int16_t(5000 - c.x);
        else
          ey = int16_t(5000 - c.y);
      }
      Scout(t);
      EXPECT_EQ(Units[t].DestX, ex);
      EXPECT_EQ(Units[t].DestY, ey);
      EXPECT_EQ(Units[t].Forced, c.move == Case::Stays ? 0 : 1);
      EXPECT_TRUE(RandomGenerator == copy) << "Scout drew a different number of values";
    }
  }
  EXPECT_GT(crossings[0], 0);
  EXPECT_GT(crossings[1], 0);
}

TEST_F(ComputerTest, OnlyTheFirstTwoPhasesOfSeatZeroScout) {
  struct Case {
    uint8_t owner, phase;
    bool scouts;
  };
  const Case cases[] = {{0, 0, true}, {0, 1, true}, {0, 2, false}, {2, 1, false}, {2, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seat " << int(c.owner) << ", phase " << int(c.phase));
    ResetGame();
    StartEmptyMatch();
    Make(KindGenerator, 1, 3000, 3000);  // an enemy of both seats
    const uint16_t t = Make(KindTick, c.owner, 2500, 2500);
    Units[t].Phase = c.phase;
    ComputerDecide(t);
    EXPECT_EQ(Units[t].Forced, c.scouts ? 1 : 0);
    const bool toGenerator = Units[t].DestX == 3000 && Units[t].DestY == 3000;
    EXPECT_EQ(toGenerator, !c.scouts);
  }
}

TEST_F(ComputerTest, ComputerSeatsBuyUpgradesFromThePlayerPass) {
  Players[1].Energy = 1000;  // human
  Players[2].Energy = 1000;
  Players[3].Energy = 999;
  Phase30 = 29;
  SimTick();  // Phase30 0
  EXPECT_EQ(Players[2].Level, 0);
  PausedBy = 1;  // upgrades are still bought while paused
  SimTick();     // Phase30 1
  EXPECT_EQ(Players[2].Level, 1);
  EXPECT_EQ(Players[2].Energy, 0u);
  EXPECT_EQ(Players[1].Level, 0);
  EXPECT_EQ(Players[1].Energy, 1000u);
  EXPECT_EQ(Players[3].Level, 0);
}

}  // namespace
