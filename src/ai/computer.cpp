// The computer opponent's per-unit decisions.
#include "ai/computer.h"

#include <cstdlib>

#include "core/orders.h"
#include "core/state.h"

namespace {

constexpr uint16_t LastGeneratorSlot = 21;  // match setup puts every generator in slots 1..21

// Near its waypoint, a unit takes the next one of a fixed walk over the whole map.
void WalkOn(TUnit& n) {
  if (Distance(n.X, n.Y, n.DestX, n.DestY) >= n.Range) return;
  n.DestX = Wrap(int16_t(n.DestX + n.DestY));
  n.DestY = Wrap(int16_t(n.DestX + n.DestY));  // with the new DestX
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
    // about one Tick for every five Tanks
    if (p.Count[KindTick] == 0 || p.Count[KindTank] / p.Count[KindTick] > 4)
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
  if (p.Count[KindFactory] < 10 && p.Energy > 250) {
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
  uint16_t best = 0;
  int16_t bestDist = 0;
  for (uint16_t i = 1; i <= LastGeneratorSlot; ++i) {
    const TUnit& g = Units[i];
    if (g.Hp <= 0 || g.Kind != KindGenerator || SameTeam(g.Owner, n.Owner)) continue;
    const int16_t d = Distance(g.X, g.Y, n.X, n.Y);
    if (best == 0 || d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  if (best > 0) {
    n.DestX = Units[best].X;
    n.DestY = Units[best].Y;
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
