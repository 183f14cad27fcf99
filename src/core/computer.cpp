// The computer opponent's per-unit decisions, at the seat's level.
#include "core/computer.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "core/orders.h"
#include "core/state.h"

namespace {

constexpr uint16_t LastGeneratorSlot = 21;  // match setup puts every generator in slots 1..21

// Easy: a seat that stays at home, so that a newcomer has time to learn. Its Tanks and
// idle Ticks keep within this distance of its start position and hunt nobody, its Ticks
// take only neutral generators, and it builds a small army.
constexpr int EasyHomeReach = 500;
constexpr uint8_t EasyFactories = 3;
constexpr uint8_t EasyArmy = 20;
// Hard: a seat that spreads its Ticks over the generators, so that its income grows
// faster: a generator another of its Ticks is nearer to and heading for counts as this
// much farther away, and its Factories keep at least HardTicks Ticks.
constexpr int16_t HardTakenDistance = 1000;
constexpr uint8_t HardTicks = 4;

uint8_t LevelOf(const TUnit& n) { return ComputerLevel[n.Owner]; }
bool StaysHome(const TUnit& n) { return n.Owner > 0 && LevelOf(n) == LevelEasy; }

// Near its waypoint, a unit takes the next one of a fixed walk over the whole map.
void WalkOn(TUnit& n) {
  if (Distance(n.X, n.Y, n.DestX, n.DestY) >= n.Range) return;
  n.DestX = Wrap(int16_t(n.DestX + n.DestY));
  n.DestY = Wrap(int16_t(n.DestX + n.DestY));  // with the new DestX
}

// The same kind of fixed walk, folded into the square of EasyHomeReach about the
// seat's start position.
void GuardHome(TUnit& n) {
  if (Distance(n.X, n.Y, n.DestX, n.DestY) >= n.Range) return;
  const int step = Wrap(int16_t(n.DestX + n.DestY));
  const int x = StartX[n.Owner] + step % (2 * EasyHomeReach) - EasyHomeReach;
  const int y = StartY[n.Owner] + (step / 7) % (2 * EasyHomeReach) - EasyHomeReach;
  n.DestX = int16_t(std::clamp(x, 1, int(MapSize)));
  n.DestY = int16_t(std::clamp(y, 1, int(MapSize)));
}

// For each generator slot, the distance to it of the nearest other Tick of u's seat
// heading for it (INT16_MAX for none): one walk of the table for all the generators,
// instead of one for each.
void NearestHeadingFor(uint16_t u, int16_t (&nearest)[LastGeneratorSlot + 1]) {
  std::fill(std::begin(nearest), std::end(nearest), INT16_MAX);
  int16_t gx[LastGeneratorSlot + 1], gy[LastGeneratorSlot + 1];  // read once, not for each Tick
  for (uint16_t g = 1; g <= LastGeneratorSlot; ++g) gx[g] = Units[g].X, gy[g] = Units[g].Y;
  const uint8_t seat = Units[u].Owner;
  for (uint16_t i = 1; i <= MaxUnits; ++i) {
    const TUnit& o = Units[i];
    // the seat first: a seat's units mostly lie in a run of slots, so the test that
    // passes over all the others is one the processor predicts
    if (o.Owner != seat || o.Kind != KindTick || o.Hp <= 0 || i == u) continue;
    for (uint16_t g = 1; g <= LastGeneratorSlot; ++g)
      if (o.DestX == gx[g] && o.DestY == gy[g]) nearest[g] = std::min(nearest[g], Distance(o.X, o.Y, gx[g], gy[g]));
  }
}

// Returns true when the call must stop here.
bool FactoryDecides(uint16_t u) {
  TUnit& n = Units[u];
  const TPlayer& p = Players[n.Owner];
  if (n.Owner > 0 && n.Timer == 0 && p.Count[KindGenerator] == 0) {
    // without income, spare idle Factories turn back into Ticks to go and capture
    if ((p.Count[KindFactory] > 1 && p.Count[KindTick] == 0) || p.Energy < 50) {
      Dismantle(u);
      return true;
    }
  }
  if (n.Timer == 0) {
    const uint8_t level = LevelOf(n);
    if (level == LevelEasy && p.Army >= EasyArmy) return false;
    // about one Tick for every five Tanks
    if (p.Count[KindTick] == 0 || p.Count[KindTank] / p.Count[KindTick] > 4 ||
        (level == LevelHard && p.Count[KindTick] < HardTicks))
      OrderTick(u);
    else
      OrderTank(u);
  }
  return false;
}

void TankDecides(uint16_t u) {
  TUnit& n = Units[u];
  const TPlayer& p = Players[n.Owner];
  n.Forced = 0;
  if (StaysHome(n)) {
    GuardHome(n);
    return;
  }
  if ((n.Owner == 0 && n.Phase > 6) || (n.Owner > 0 && p.Army / 10 < n.Phase)) HuntSighting(u);
  WalkOn(n);
}

bool TickDecides(uint16_t u) {
  TUnit& n = Units[u];
  const TPlayer& p = Players[n.Owner];
  if (n.Phase < 2 && n.Owner == 0)
    Scout(u);
  else
    SeekGenerator(u);
  const uint8_t factories = LevelOf(n) == LevelEasy ? EasyFactories : 10;
  if (p.Count[KindFactory] < factories && p.Energy > 250) {
    BuildFactory(u);
    return true;
  }
  if (n.Owner == 0 && p.Count[KindTurel] >= 32) return true;
  if (n.Target > 0) {
    // a Tick that meets enemy units digs in
    const uint8_t kind = Units[n.Target].Kind;
    if (kind != KindGenerator && kind != KindFactory) {
      BuildTurel(u);
      return true;
    }
  }
  return false;
}

}  // namespace

const char* const LevelNames[3] = {"easy", "normal", "hard"};

bool LevelByName(std::string_view name, uint8_t& level) {
  for (uint8_t l = LevelEasy; l <= LevelHard; ++l)
    if (name == LevelNames[l]) {
      level = l;
      return true;
    }
  return false;
}

int16_t Wrap(int16_t v) { return int16_t((v + 1511) % 5000); }

void ComputerDecide(uint16_t u) {
  const uint8_t kind = Units[u].Kind;
  if (kind == KindFactory && FactoryDecides(u)) return;
  if (kind == KindTank) TankDecides(u);
  if (kind == KindTick && TickDecides(u)) return;

  // Turels, and the end of every block.
  const TUnit& n = Units[u];
  const TPlayer& p = Players[n.Owner];
  // seat 0 keeps its Turels while it has Factories and at most 32 Turels
  if (n.Owner == 0 && p.Count[KindTurel] <= 32 && p.Count[KindFactory] > 0) return;
  if (n.Kind == KindTurel && (n.Hp <= 50 || n.Target == 0)) Dismantle(u);
}

void SeekGenerator(uint16_t u) {
  TUnit& n = Units[u];
  const bool home = StaysHome(n);
  const bool spread = LevelOf(n) == LevelHard;
  // The nearest as distance and slot in one number, so that the lowest is the nearest,
  // or of a tie the lower slot, without a branch for each generator.
  uint32_t nearest = UINT32_MAX;
  int16_t others[LastGeneratorSlot + 1];  // how near another Tick of the seat heading for each is
  if (spread) NearestHeadingFor(u, others);
  for (uint16_t i = 1; i <= LastGeneratorSlot; ++i) {
    const TUnit& g = Units[i];
    if (g.Hp <= 0 || g.Kind != KindGenerator || SameTeam(g.Owner, n.Owner)) continue;
    if (home && g.Owner != 0) continue;  // never one that another seat holds
    int16_t d = Distance(g.X, g.Y, n.X, n.Y);
    // taken: another Tick of the seat is nearer to it and heading for it
    if (spread && others[i] < d) d = int16_t(d + HardTakenDistance);
    nearest = std::min(nearest, uint32_t(d + 32768) << 16 | i);
  }
  const uint16_t best = nearest == UINT32_MAX ? 0 : uint16_t(nearest & 0xFFFF);
  if (best > 0) {
    n.DestX = Units[best].X;
    n.DestY = Units[best].Y;
  } else if (home) {
    GuardHome(n);
  } else {
    WalkOn(n);
  }
  n.Forced = 0;
}

void Scout(uint16_t u) {
  TUnit& n = Units[u];
  if (Distance(n.X, n.Y, n.DestX, n.DestY) >= 100) return;
  if (std::abs(2500 - n.X) < 2300 && std::abs(2500 - n.Y) < 2300) {
    n.DestX = int16_t(Sign(int16_t(int(Random(5000)) - 2500)) * 2400 + 2500);
    n.DestY = int16_t(Sign(int16_t(int(Random(5000)) - 2500)) * 2400 + 2500);
  } else if (Random(2) == 0) {
    n.DestX = int16_t(MapSize - n.X);  // cross the map on one axis
  } else {
    n.DestY = int16_t(MapSize - n.Y);
  }
  n.Forced = 1;  // the scout runs past enemies
}

void HuntSighting(uint16_t u) {
  TUnit& n = Units[u];
  const TSighting* row = Sightings[Players[n.Owner].Team];
  int best = -1;
  int16_t bestDist = 0;
  for (int q = 0; q <= MaxSeat; ++q) {
    if (row[q].Timer <= 0) continue;
    const int16_t d = Distance(n.X, n.Y, row[q].X, row[q].Y);
    if (best < 0 || d < bestDist) {
      best = q;
      bestDist = d;
    }
  }
  if (best >= 0) {
    n.DestX = row[best].X;
    n.DestY = row[best].Y;
  }
}
