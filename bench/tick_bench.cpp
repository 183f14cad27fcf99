// The cost of one simulation tick on a full and on a mid-game table, and of one scan,
// beside their floors: a copy of the unit table, and a bare scan that only measures the
// same neighbours and keeps the nearest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/combat.h"
#include "core/grid.h"
#include "core/state.h"
#include "core/tick.h"
#include "core/units.h"
#include "match.h"
#include "ratios.h"

namespace {

// Everything a tick reads or writes, so that every measured tick starts from the same table.
struct TSnapshot {
  TUnit units[MaxUnits + 1];
  TPlayer players[MaxSeat + 1];
  uint8_t fog[sizeof Fog];
  TSighting sightings[MaxSeat + 1][MaxSeat + 1];
  TEffect effects[EffectCount + 1];
  std::mt19937 random;
  uint8_t phase4, phase30, fogColumn, outcome;
  uint32_t matchTime;
  int16_t alarmCooldown;
};

void Save(TSnapshot& s) {
  std::copy(std::begin(Units), std::end(Units), s.units);
  std::copy(std::begin(Players), std::end(Players), s.players);
  std::copy(std::begin(Fog), std::end(Fog), s.fog);
  std::copy(&Sightings[0][0], &Sightings[0][0] + sizeof Sightings / sizeof(TSighting), &s.sightings[0][0]);
  std::copy(std::begin(Effects), std::end(Effects), s.effects);
  s.random = RandomGenerator;
  s.phase4 = Phase4, s.phase30 = Phase30, s.fogColumn = FogColumn, s.outcome = Outcome;
  s.matchTime = MatchTime;
  s.alarmCooldown = AlarmCooldown;
}

void Restore(const TSnapshot& s) {
  std::copy(std::begin(s.units), std::end(s.units), Units);
  std::copy(std::begin(s.players), std::end(s.players), Players);
  std::copy(std::begin(s.fog), std::end(s.fog), Fog);
  std::copy(&s.sightings[0][0], &s.sightings[0][0] + sizeof Sightings / sizeof(TSighting), &Sightings[0][0]);
  std::copy(std::begin(s.effects), std::end(s.effects), Effects);
  RandomGenerator = s.random;
  Phase4 = s.phase4, Phase30 = s.phase30, FogColumn = s.fogColumn, Outcome = s.outcome;
  MatchTime = s.matchTime;
  AlarmCooldown = s.alarmCooldown;
  DrawCount = 0;
  SyncGrid();  // the table was written directly
}

// Twelve computer seats in Coop, every seat (the horde too) at its 60-unit limit on a
// grid beside its base: 801 live units.
void FillTable() {
  TSimOptions options;
  options.Mode = ModeCoop;
  options.Seats = MaxSeat;
  SetUpSimMatch(options);
  for (uint8_t p = 0; p <= MaxSeat; ++p) {
    const int16_t bx = p == 0 ? 2100 : StartX[p], by = p == 0 ? 2100 : StartY[p];
    // the grid grows toward the centre of the map, so it stays on the map
    const int sx = bx < 2500 ? 1 : -1, sy = by < 2500 ? 1 : -1;
    for (int i = 0; Players[p].Army < ArmyLimit; ++i) {
      const int16_t x = int16_t(bx + sx * 40 * (i % 16)), y = int16_t(by + sy * (80 + 40 * (i / 16)));
      if (CreateUnit(x, y, i % 5 == 0 ? KindTick : KindTank, p) == 0) return;
    }
  }
}

// Each tick is measured from the same snapshot; restoring it is not measured.
void RunTicks(benchmark::State& state, const TSnapshot& start) {
  Restore(start);
  int since = 0;
  for (auto _ : state) {
    SimTick();
    if (++since == 30) {
      state.PauseTiming();
      Restore(start);
      since = 0;
      state.ResumeTiming();
    }
  }
  int live = 0;
  for (int i = 1; i <= MaxUnits; ++i) live += Units[i].Hp > 0;
  state.counters["live_units"] = live;
}

TSnapshot FullTable, MidGame;

void BM_TickFullTable(benchmark::State& state) { RunTicks(state, FullTable); }
void BM_TickMidGame(benchmark::State& state) { RunTicks(state, MidGame); }

// The full table with every seat but the horde's played at the hard level, whose Ticks
// weigh each generator by the other Ticks of their seat heading for it.
void BM_TickFullTableHard(benchmark::State& state) {
  for (uint8_t p = 1; p <= MaxSeat; ++p) ComputerLevel[p] = LevelHard;
  RunTicks(state, FullTable);
  for (uint8_t p = 1; p <= MaxSeat; ++p) ComputerLevel[p] = LevelNormal;
}

// The Tank in the middle of the full table that the scans measure (its seat made human
// so that no computer decision changes the table).
uint16_t ScannedTank() {
  Restore(FullTable);
  uint16_t u = 1;
  while (!(Units[u].Kind == KindTank && Units[u].Owner == 1)) ++u;
  Players[1].Controller = ControllerHuman;
  return u;
}

void BM_ScanFullTable(benchmark::State& state) {
  const uint16_t u = ScannedTank();
  const TUnit saved = Units[u];
  BeginScans();  // as in the unit pass, where the grid is already in step
  for (auto _ : state) {
    Scan(u);
    benchmark::DoNotOptimize(Units[u].Target);
    Units[u] = saved;
    FileUnit(u);
  }
  EndScans();
}

// The floor of a scan: the edge distance to every unit filed in the cells within the
// Tank's reach, the nearest kept, from a list of their slots made beforehand.
void BM_BareScan(benchmark::State& state) {
  const uint16_t u = ScannedTank();
  const TUnit& n = Units[u];
  const int h = ((n.Range + n.Radius + GridMaxRadius) * 128 + 122) / 123;
  std::vector<uint16_t> near;
  for (int x = (n.X - h - GridOrigin) / GridCellSize; x <= (n.X + h - GridOrigin) / GridCellSize; ++x)
    for (int y = (n.Y - h - GridOrigin) / GridCellSize; y <= (n.Y + h - GridOrigin) / GridCellSize; ++y)
      for (uint16_t i = CellHead[x * GridCells + y]; i != 0; i = NextInCell[i])
        if (i != u) near.push_back(i);
  for (auto _ : state) {
    int best = NoTarget;
    for (const uint16_t i : near) best = std::min(best, int(EdgeDistance(n, Units[i])));
    benchmark::DoNotOptimize(best);
  }
  state.counters["neighbours"] = double(near.size());
}

// The floor of a tick: one copy of the unit table, which the unit pass reads and writes
// at the least.
void BM_UnitTableCopy(benchmark::State& state) {
  Restore(FullTable);
  static TUnit copy[MaxUnits + 1];
  for (auto _ : state) {
    std::memcpy(copy, Units, sizeof Units);
    benchmark::DoNotOptimize(copy);
  }
}

}  // namespace

BENCHMARK(BM_TickFullTable);
BENCHMARK(BM_TickMidGame);
BENCHMARK(BM_TickFullTableHard);
BENCHMARK(BM_ScanFullTable);
BENCHMARK(BM_BareScan);
BENCHMARK(BM_UnitTableCopy);

int main(int argc, char** argv) {
  FillTable();
  Save(FullTable);
  TSimOptions options;
  options.Seats = 4;
  options.Seed = 7;
  SetUpSimMatch(options);
  for (int t = 0; t < 15000; ++t) SimTick();
  Save(MidGame);

  benchmark::Initialize(&argc, argv);
  RatioReporter report({{"BM_TickFullTable", "BM_UnitTableCopy", 20},
                        {"BM_TickMidGame", "BM_UnitTableCopy", 0},
                        {"BM_ScanFullTable", "BM_BareScan", 2}});
  benchmark::RunSpecifiedBenchmarks(&report);
  benchmark::Shutdown();
  return 0;
}
