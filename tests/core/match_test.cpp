// Whole matches between computer seats: the counters, the map bounds and the signs
// that the computer really plays, checked as the match goes.
#include <cstring>
#include <vector>

#include "core/grid.h"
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

// The scan trusts the grid during the unit pass, so every move, birth, death, change of
// seat and change of kind there must have been filed: refiling the whole table after any
// tick changes nothing, through a match with captures, buildings made, and a
// seat's generators given up.
TEST_F(MatchTest, TheScanGridStaysInStepThroughAWholeMatch) {
  struct TGrid {
    uint16_t head[OutsideCell + 1], next[MaxUnits + 1], prev[MaxUnits + 1], cell[MaxUnits + 1];
    uint16_t owners[OutsideCell + 1];
    int16_t radii[OutsideCell + 1];
    uint8_t owner[MaxUnits + 1];
    uint64_t columns[GridCells], rows[GridCells];
    TBody bodies[MaxUnits + 1];
  };
  const auto take = [](TGrid& g) {
    std::memcpy(g.head, CellHead, sizeof CellHead);
    std::memcpy(g.next, NextInCell, sizeof NextInCell);
    std::memcpy(g.prev, PrevInCell, sizeof PrevInCell);
    std::memcpy(g.cell, FiledCell, sizeof FiledCell);
    std::memcpy(g.owners, CellOwners, sizeof CellOwners);
    std::memcpy(g.radii, CellRadius, sizeof CellRadius);
    std::memcpy(g.owner, FiledOwner, sizeof FiledOwner);
    std::memcpy(g.columns, ColumnCells, sizeof ColumnCells);
    std::memcpy(g.rows, RowCells, sizeof RowCells);
    std::memcpy(g.bodies, Bodies, sizeof Bodies);
  };
  static TGrid before, after;
  TSimOptions options;
  options.Seats = 4;
  options.Seed = 7;
  SetUpSimMatch(options);
  int ownerChanges = 0;
  // generators are taken from the start; near tick 17,500 a beaten seat gives its up
  for (int tick = 1; tick <= 18000; ++tick) {
    uint8_t owners[MaxUnits + 1];
    for (int i = 1; i <= MaxUnits; ++i) owners[i] = Units[i].Owner;
    SimTick();
    for (int i = 1; i <= MaxUnits; ++i) ownerChanges += Units[i].Hp > 0 && Units[i].Owner != owners[i];
    take(before);
    SyncGrid();
    take(after);
    ASSERT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "after tick " << tick;
    ASSERT_TRUE(GridMatchesTable()) << "after tick " << tick;  // what refiling alone would not mend
  }
  EXPECT_GT(ownerChanges, 0);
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
  uint32_t energy[MaxSeat + 1] = {};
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

namespace {

// What kestrune-sim reports of a seat after a match.
struct TSeatResult {
  int Seat;
  uint32_t Energy;
  int Level, Army, Count[5];
};

struct TSeededMatch {
  uint8_t Mode;
  int Seats;
  bool LocalIdle;
  uint32_t Seed, Ticks;
  bool StopAtOutcome;
  // the results
  uint32_t Played, OutcomeTick;
  uint8_t Outcome;
  uint32_t Digest;                // of the unit table and the generator's state
  std::vector<TSeatResult> Rows;  // every seat that is not closed, in seat order
};

// FNV-1a over what every slot holds that the simulation decides, and the generator's next draw.
uint32_t TableDigest() {
  uint32_t h = 2166136261u;
  auto mix = [&h](int v) {
    for (int b = 0; b < 4; ++b) h = (h ^ ((uint32_t(v) >> (8 * b)) & 0xFF)) * 16777619u;
  };
  for (int i = 1; i <= MaxUnits; ++i) {
    const TUnit& n = Units[i];
    for (int v : {int(n.Hp), int(n.X), int(n.Y), int(n.DrawX), int(n.DrawY), int(n.DestX), int(n.DestY), int(n.Target),
                  int(n.TargetDist), int(n.NearestDist), int(n.Timer), int(n.Owner), int(n.Kind)})
      mix(v);
  }
  std::mt19937 next = RandomGenerator;
  mix(int(next()));
  return h;
}

// Plays a match as kestrune-sim does and fills in its results.
TSeededMatch PlaySeededMatch(TSeededMatch m) {
  TSimOptions options;
  options.Mode = m.Mode;
  options.Seats = m.Seats;
  options.LocalIdle = m.LocalIdle;
  options.Seed = m.Seed;
  options.Ticks = m.Ticks;
  options.StopAtOutcome = m.StopAtOutcome;
  SetUpSimMatch(options);
  m.Played = m.OutcomeTick = 0;
  while (m.Played < options.Ticks) {
    SimTick();
    ++m.Played;
    if (Outcome != 0 && m.OutcomeTick == 0) m.OutcomeTick = m.Played;
    if (options.StopAtOutcome && Outcome != 0) break;
  }
  m.Outcome = Outcome;
  m.Digest = TableDigest();
  m.Rows.clear();
  for (int p = 0; p <= MaxSeat; ++p) {
    const TPlayer& P = Players[p];
    if (P.Controller == ControllerClosed) continue;
    m.Rows.push_back({p, P.Energy, P.Level, P.Army, {P.Count[1], P.Count[2], P.Count[3], P.Count[4], P.Count[5]}});
  }
  return m;
}

}  // namespace

// Seeded matches must play exactly as they always have: the results below were taken
// from the code before the scan and the tick were made faster.
TEST_F(MatchTest, SeededMatchesGiveTheirKnownResults) {
  // mode, seats, idle seat 1, seed, tick limit, stop at the outcome; ticks played, first
  // decided tick, outcome, digest; per seat: energy, level, army, counts of the five kinds
  // clang-format off
  const TSeededMatch expected[] = {
      {ModeMelee, 2, false, 2, 20000, true, 13080, 13080, 1, 1656646986u,
       {
           {0, 200, 0, 0, {0, 0, 0, 0, 0}},
           {1, 842, 2, 0, {0, 0, 0, 0, 0}},
           {2, 1380, 4, 60, {7, 43, 10, 0, 21}},
       }},
      {ModeMelee, 4, false, 1, 6000, false, 6000, 0, 0, 3568793286u,
       {
           {0, 200, 0, 0, {0, 0, 0, 0, 2}},
           {1, 130, 0, 32, {8, 16, 8, 0, 6}},
           {2, 34, 0, 30, {6, 17, 6, 1, 4}},
           {3, 5, 0, 13, {3, 4, 6, 0, 4}},
           {4, 180, 0, 18, {3, 10, 5, 0, 5}},
       }},
      {ModeMelee, 4, false, 7, 6000, false, 6000, 0, 0, 733873564u,
       {
           {0, 200, 0, 0, {0, 0, 0, 0, 3}},
           {1, 76, 0, 16, {4, 7, 5, 0, 3}},
           {2, 32, 0, 14, {3, 9, 2, 0, 3}},
           {3, 32, 0, 14, {2, 8, 4, 0, 4}},
           {4, 180, 0, 37, {7, 21, 9, 0, 8}},
       }},
      {ModeMelee, 3, true, 9, 5000, false, 5000, 0, 0, 1219117566u,
       {
           {0, 200, 0, 0, {0, 0, 0, 0, 11}},
           {1, 1010, 0, 5, {2, 2, 1, 0, 1}},
           {2, 187, 0, 24, {3, 15, 6, 0, 6}},
           {3, 280, 0, 12, {0, 8, 4, 0, 3}},
       }},
      {ModeCoop, 12, false, 1, 3000, false, 3000, 0, 0, 3915027746u,
       {
           {0, 1150, 3, 58, {6, 10, 10, 32, 1}},
           {1, 50, 0, 6, {1, 2, 3, 0, 2}},
           {2, 10, 0, 7, {1, 3, 3, 0, 2}},
           {3, 330, 0, 7, {1, 5, 1, 0, 1}},
           {4, 50, 0, 8, {2, 3, 3, 0, 2}},
           {5, 50, 0, 6, {0, 3, 3, 0, 2}},
           {6, 80, 0, 5, {2, 1, 2, 0, 1}},
           {7, 0, 0, 7, {2, 2, 2, 1, 1}},
           {8, 30, 0, 6, {2, 2, 2, 0, 1}},
           {9, 18, 0, 8, {1, 4, 3, 0, 2}},
           {10, 11, 0, 7, {1, 3, 3, 0, 2}},
           {11, 40, 0, 10, {1, 5, 3, 1, 3}},
           {12, 180, 0, 4, {0, 3, 1, 0, 1}},
       }},
      {ModeCoop, 12, false, 3, 3000, false, 3000, 0, 0, 2677704196u,
       {
           {0, 1250, 3, 60, {7, 11, 10, 32, 1}},
           {1, 80, 0, 6, {2, 2, 2, 0, 1}},
           {2, 460, 0, 5, {0, 4, 1, 0, 2}},
           {3, 4, 0, 7, {2, 2, 3, 0, 2}},
           {4, 40, 0, 3, {0, 1, 2, 0, 1}},
           {5, 60, 0, 6, {1, 2, 3, 0, 2}},
           {6, 330, 0, 7, {0, 6, 1, 0, 1}},
           {7, 50, 0, 8, {1, 4, 3, 0, 2}},
           {8, 50, 0, 10, {1, 6, 3, 0, 2}},
           {9, 330, 0, 6, {1, 4, 1, 0, 1}},
           {10, 11, 0, 7, {2, 2, 3, 0, 2}},
           {11, 50, 0, 9, {1, 5, 3, 0, 2}},
           {12, 130, 0, 8, {2, 3, 2, 1, 2}},
       }},
  };
  // clang-format on
  for (const TSeededMatch& e : expected) {
    SCOPED_TRACE(testing::Message() << (e.Mode == ModeCoop ? "Coop" : "Melee") << ", " << e.Seats << " seats, seed "
                                    << e.Seed);
    ResetGame();
    const TSeededMatch got = PlaySeededMatch(e);
    EXPECT_EQ(got.Played, e.Played);
    EXPECT_EQ(got.Outcome, e.Outcome);
    EXPECT_EQ(got.OutcomeTick, e.OutcomeTick);
    EXPECT_EQ(got.Digest, e.Digest) << "the unit table differs";
    ASSERT_EQ(got.Rows.size(), e.Rows.size());
    for (size_t i = 0; i < e.Rows.size(); ++i) {
      const TSeatResult &g = got.Rows[i], &w = e.Rows[i];
      SCOPED_TRACE(testing::Message() << "seat " << w.Seat);
      EXPECT_EQ(g.Seat, w.Seat);
      EXPECT_EQ(g.Energy, w.Energy);
      EXPECT_EQ(g.Level, w.Level);
      EXPECT_EQ(g.Army, w.Army);
      for (int k = 0; k < 5; ++k) EXPECT_EQ(g.Count[k], w.Count[k]) << "kind " << k + 1;
    }
  }
}
