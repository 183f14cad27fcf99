// Whole matches between computer seats: the counters, the map bounds and the signs
// that the computer really plays, checked as the match goes.
#include "core/summary.h"
#include "core/tick.h"
#include "fixture.h"
#include "match.h"

namespace {

class MatchTest : public GameTest {};

// A unit whose slide began this tick has just been clamped and has scanned; unless that
// scan pushed it off an overlapping neighbour, it must stand on the map.
::testing::AssertionResult SlidingUnitsOnMap() {
  for (int i = 1; i <= MaxUnits; ++i) {
    const TUnit& n = Units[i];
    if (n.Hp <= 0 || n.Steps != StepFrames - 1) continue;
    if (n.NearestDist < 0) continue;  // pushed; the next slide clamps it again
    if (n.X < 1 || n.X > MapSize || n.Y < 1 || n.Y > MapSize)
      return ::testing::AssertionFailure() << "unit " << i << " at (" << n.X << ", " << n.Y << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(MatchTest, FourComputerSeatsPlayAMeleeMatch) {
  TSimOptions options;
  options.Seats = 4;
  options.Seed = 7;
  SetUpSimMatch(options);
  ASSERT_TRUE(CountersMatchTable());

  uint8_t owners[22];
  for (int g = 1; g <= 21; ++g) owners[g] = Units[g].Owner;
  int ownerChanges = 0, deaths = 0, mostFactories = 0;
  uint8_t mostGenerators[5] = {};
  bool alive[MaxUnits + 1];
  for (int i = 1; i <= MaxUnits; ++i) alive[i] = Units[i].Hp > 0;

  for (int tick = 1; tick <= 30000; ++tick) {
    SimTick();
    if (tick % 100 != 0) continue;
    ASSERT_TRUE(CountersMatchTable()) << "at tick " << tick;
    ASSERT_TRUE(SlidingUnitsOnMap()) << "at tick " << tick;
    for (int g = 1; g <= 21; ++g) {
      if (Units[g].Kind == KindGenerator && Units[g].Owner != owners[g]) ++ownerChanges;
      owners[g] = Units[g].Owner;
    }
    for (int i = 1; i <= MaxUnits; ++i) {
      if (alive[i] && Units[i].Hp <= 0) ++deaths;
      alive[i] = Units[i].Hp > 0;
    }
    int factories = 0;
    for (int p = 1; p <= 4; ++p) factories += Players[p].Count[KindFactory];
    if (factories > mostFactories) mostFactories = factories;
    // The seats' records: every unit is one of the five of the base, made, or lost.
    for (int p = 1; p <= 4; ++p) {
      const TSeatRecord& r = SeatRecords[p];
      ASSERT_EQ(Players[p].Army, 5 + r.UnitsMade - r.UnitsLost) << "seat " << p << " at tick " << tick;
      ASSERT_GE(r.MostGenerators, Players[p].Count[KindGenerator]) << "seat " << p << " at tick " << tick;
      ASSERT_GE(r.MostGenerators, mostGenerators[p]);
      mostGenerators[p] = r.MostGenerators;
    }
  }
  int made = 0;
  for (int p = 1; p <= 4; ++p) made += int(SeatRecords[p].UnitsMade);
  EXPECT_GT(made, 50);
  EXPECT_GT(ownerChanges, 21) << "generators should change hands";
  EXPECT_GT(mostFactories, 8) << "the seats should build Factories beyond their first";
  EXPECT_GT(deaths, 50) << "units should die";
  EXPECT_GT(MatchTime, 29999u);
  ResetMatch();
  for (const TSeatRecord& r : SeatRecords) EXPECT_EQ(r.UnitsMade + r.UnitsLost + r.MostGenerators, 0u);
}

// A smoke run of each level: four seats at it play on with their counters right, and
// make and lose units.
TEST_F(MatchTest, EveryLevelPlaysAMatch) {
  for (uint8_t level : {LevelEasy, LevelNormal, LevelHard}) {
    SCOPED_TRACE(int(level));
    TSimOptions options;
    options.Seed = 5;
    for (uint8_t& l : options.Levels) l = level;
    SetUpSimMatch(options);
    for (int tick = 1; tick <= 8000; ++tick) {
      SimTick();
      if (tick % 500 == 0) {
        ASSERT_TRUE(CountersMatchTable()) << "at tick " << tick;
      }
    }
    int made = 0;
    for (int p = 1; p <= 4; ++p) made += int(SeatRecords[p].UnitsMade);
    EXPECT_GT(made, 8);
  }
}

TEST_F(MatchTest, CoopMatchKeepsItsCounters) {
  TSimOptions options;
  options.Mode = ModeCoop;
  options.Seats = 12;
  options.Seed = 3;
  SetUpSimMatch(options);
  EXPECT_EQ(Players[0].Count[KindTurel], 32);
  EXPECT_EQ(Players[0].Count[KindFactory], 8);
  for (int tick = 1; tick <= 3000; ++tick) {
    SimTick();
    if (tick % 100 == 0) {
      ASSERT_TRUE(CountersMatchTable()) << "at tick " << tick;
    }
  }
  EXPECT_GE(Players[0].Level, 1) << "the horde's level follows the seats' strength";
}

TEST_F(MatchTest, ASeedReplaysTheSameMatch) {
  TSimOptions options;
  options.Seats = 6;
  options.Seed = 11;
  static TUnit first[MaxUnits + 1];
  uint32_t energy[MaxSeat + 1];
  for (int run = 0; run < 2; ++run) {
    SetUpSimMatch(options);
    for (int tick = 0; tick < 5000; ++tick) SimTick();
    if (run == 0) {
      std::copy(std::begin(Units), std::end(Units), first);
      for (int p = 0; p <= MaxSeat; ++p) energy[p] = Players[p].Energy;
      continue;
    }
    for (int i = 1; i <= MaxUnits; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Units[i].Hp, first[i].Hp);
      EXPECT_EQ(Units[i].X, first[i].X);
      EXPECT_EQ(Units[i].Y, first[i].Y);
      EXPECT_EQ(Units[i].Owner, first[i].Owner);
      EXPECT_EQ(Units[i].Kind, first[i].Kind);
    }
    for (int p = 0; p <= MaxSeat; ++p) EXPECT_EQ(Players[p].Energy, energy[p]) << "seat " << p;
  }
}
