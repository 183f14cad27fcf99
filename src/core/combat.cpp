// Scan, targeting and combat.
#include "core/combat.h"

#include <algorithm>
#include <bit>

#include "ai/computer.h"
#include "core/grid.h"
#include "core/movement.h"
#include "core/orders.h"
#include "core/services.h"
#include "core/state.h"
#include "core/summary.h"
#include "core/units.h"

namespace {

constexpr int16_t TickReach = 10;  // a Tick must all but touch what it strikes

bool IsMobile(const TUnit& n) { return n.Speed > 0; }

void DropTarget(TUnit& n) {
  n.Target = 0;
  n.TargetDist = NoTarget;
}

// Whether unit t, d pixels from n, can matter to n's target choice or alerts at all: an
// enemy in range, and no generator unless n is a Tick.
bool InReach(const TUnit& n, const TUnit& t, int16_t d) {
  return d < n.Range && !SameTeam(n.Owner, t.Owner) && (n.Kind == KindTick || t.Kind != KindGenerator);
}

}  // namespace

void CheckTarget(uint16_t u) {
  TUnit& n = Units[u];
  if (n.Forced) DropTarget(n);
  if (n.Target == 0) return;
  const TUnit& t = Units[n.Target];
  const int16_t d = EdgeDistance(n, t);
  n.TargetDist = d;
  if (d >= n.Range || t.Hp <= 0 || SameTeam(n.Owner, t.Owner) ||
      (n.Kind == KindTick && IsMobile(t) && d > TickReach))
    DropTarget(n);
}

namespace {

constexpr int MarkWords = (MaxUnits + 64) / 64;  // words of in-range marks, a bit for each slot
static_assert(MarkWords <= 16, "a bit of Words for each word of marks");

// What a scan gathers from its neighbourhood: the nearest other unit by edge distance
// (the lowest slot of a tie), and the slots within the scanner's reach, each marked
// with its distance so that they are considered in ascending slot order.
struct TScanResult {
  int16_t Best = NoTarget;
  uint16_t Nearest = 0;
  uint64_t InRange[MarkWords] = {};
  uint16_t Words = 0;  // bit w set when InRange[w] holds a mark, so that empty words are skipped
  int16_t Dist[MaxUnits + 1];
};

void Visit(const TUnit& n, uint16_t i, TScanResult& r) {
  const TUnit& t = Units[i];
  const int16_t d = EdgeDistance(n, t);
  if (d < r.Best || (d == r.Best && i < r.Nearest)) {
    r.Best = d;
    r.Nearest = i;
  }
  if (InReach(n, t, d)) {  // the others are no target and raise no alert
    r.InRange[i / 64] |= uint64_t(1) << (i % 64);
    r.Words = uint16_t(r.Words | 1u << (i / 64));
    r.Dist[i] = d;
  }
}

// Visits the units filed in one cell, unless no unit there could be nearer than the
// nearest found (or as near: a lower slot wins the tie) or within range. The bound is
// the distance from the scanner to the nearest point of the cell, less the two largest
// bodies; the distance grows with each axis, so no unit of the cell is nearer.
void VisitCell(const TUnit& n, uint16_t u, int cx, int cy, TScanResult& r) {
  const uint16_t first = CellHead[cx * GridCells + cy];
  const int left = GridOrigin + cx * GridCellSize, top = GridOrigin + cy * GridCellSize;
  const int gapX = std::max({left - n.X, n.X - (left + GridCellSize - 1), 0});
  const int gapY = std::max({top - n.Y, n.Y - (top + GridCellSize - 1), 0});
  const int bound = Distance(0, 0, int16_t(gapX), int16_t(gapY)) - n.Radius - GridMaxRadius;
  if (bound > r.Best && bound >= n.Range) return;
  for (uint16_t i = first; i != 0; i = NextInCell[i])
    if (i != u) Visit(n, i, r);
}

// Bits lo..hi of a row or column of cells, clipped to the grid (none when empty).
uint64_t CellSpan(int lo, int hi) {
  lo = std::max(lo, 0);
  hi = std::min(hi, GridCells - 1);
  if (lo > hi) return 0;
  return (~uint64_t(0) >> (63 - hi)) & (~uint64_t(0) << lo);
}

// Visits the occupied cells among the given bits of column x (or, across, of row y).
void VisitColumn(const TUnit& n, uint16_t u, int x, uint64_t bits, TScanResult& r) {
  for (; bits != 0; bits &= bits - 1) VisitCell(n, u, x, std::countr_zero(bits), r);
}
void VisitRow(const TUnit& n, uint16_t u, int y, uint64_t bits, TScanResult& r) {
  for (; bits != 0; bits &= bits - 1) VisitCell(n, u, std::countr_zero(bits), y, r);
}

// The cells in rings around the scanner's cell, outward, until a whole ring lies too
// far to hold anything a cell could: a unit k rings out is more than k - 1 cells away
// on one axis.
void VisitNeighbourhood(const TUnit& n, uint16_t u, TScanResult& r) {
  for (uint16_t i = CellHead[OutsideCell]; i != 0; i = NextInCell[i])
    if (i != u) Visit(n, i, r);
  const uint16_t own = GridCellOf(n);
  const int cx = own / GridCells, cy = own % GridCells;
  VisitCell(n, u, cx, cy, r);
  for (int k = 1;; ++k) {
    const int bound = Distance(0, 0, int16_t((k - 1) * GridCellSize + 1), 0) - n.Radius - GridMaxRadius;
    if (bound > r.Best && bound >= n.Range) return;
    const int x0 = cx - k, x1 = cx + k, y0 = cy - k, y1 = cy + k;
    if (x0 < 0 && y0 < 0 && x1 >= GridCells && y1 >= GridCells) return;  // past every edge of the grid
    const uint64_t side = CellSpan(y0, y1), across = CellSpan(x0 + 1, x1 - 1);
    if (x0 >= 0) VisitColumn(n, u, x0, ColumnCells[x0] & side, r);
    if (x1 < GridCells) VisitColumn(n, u, x1, ColumnCells[x1] & side, r);
    if (y0 >= 0) VisitRow(n, u, y0, RowCells[y0] & across, r);
    if (y1 < GridCells) VisitRow(n, u, y1, RowCells[y1] & across, r);
  }
}

}  // namespace

void Scan(uint16_t u) {
  TUnit& n = Units[u];
  if (n.Kind != KindGenerator && n.Level != Players[n.Owner].Level) ComputeStats(u);
  if (!GridInStep) SyncGrid();  // outside the unit pass the table may have been written freely
  TScanResult r;
  if (GridCellOf(n) == OutsideCell) {
    // Off the grid the cells bound nothing (a client may hear of any position): every slot.
    for (uint16_t i = 1; i <= MaxUnits; ++i)
      if (i != u && Units[i].Hp > 0) Visit(n, i, r);
  } else {
    VisitNeighbourhood(n, u, r);
  }
  n.NearestDist = GameType != GameClient ? r.Best : NoTarget;  // a client does not keep it
  for (unsigned words = r.Words; words != 0; words &= words - 1) {
    const int w = std::countr_zero(words);
    for (uint64_t bits = r.InRange[w]; bits != 0; bits &= bits - 1) {
      const uint16_t i = uint16_t(w * 64 + std::countr_zero(bits));
      ConsiderTarget(u, i, r.Dist[i]);
    }
  }
  if (r.Nearest > 0 && n.Speed > 0) Separate(u, r.Nearest, r.Best);
  if (GameType != GameClient && Players[n.Owner].Controller == ControllerComputer) ComputerDecide(u);
}

void ConsiderTarget(uint16_t u, uint16_t o, int16_t d) {
  TUnit& n = Units[u];
  const TUnit& t = Units[o];
  if (!InReach(n, t, d)) return;
  if (t.Kind != KindGenerator) {
    TSighting& s = Sightings[Players[n.Owner].Team][t.Owner];
    if (s.Timer == 0) {
      if (SameTeam(n.Owner, LocalPlayer)) {
        if (AlarmCooldown == 0) PlaySound(SoundAlarm, 0);
        AlarmCooldown = 120;
      }
      s = TSighting{t.MiniX, t.MiniY, t.X, t.Y, 80};
    }
  }
  if (n.Forced) return;
  if (n.Kind == KindTick && IsMobile(t) && d > TickReach) return;
  if ((n.Kind == KindTank || n.Kind == KindTurel) && n.Timer > 0) return;
  if (d > n.TargetDist) return;
  n.Target = o;  // equality replaces, so the higher slot wins a tie
  n.TargetDist = d;
}

void Act(uint16_t u) {
  TUnit& n = Units[u];
  TPlayer& p = Players[n.Owner];
  if (n.Timer > 0) {
    n.Timer -= 1;
    if (n.Visibility == 2) {
      if (n.Kind == KindTick && n.Timer == 15) PlaySound(SoundTickA, u);
      if (n.Kind == KindTank && n.Timer == 34) PlaySound(SoundTLaser, u);
      if (n.Kind == KindTurel && n.Timer == 45) PlaySound(SoundLighting2, u);
    }
    if (n.Timer == 0 && n.Kind == KindFactory) {
      if (p.Army >= ArmyLimit) {
        n.Timer = 59;  // the product waits and is tried again
      } else if (GameType != GameClient && (n.Product == KindTick || n.Product == KindTank)) {
        // only a Tick or a Tank ever comes out; any other kind would spoil the counters
        const uint16_t c = CreateUnit(n.X, n.Y, n.Product, n.Owner);
        if (c > 0) {
          SeatRecords[n.Owner].UnitsMade += 1;
          Units[c].DestX = n.DestX;
          Units[c].DestY = n.DestY;
          Units[c].Forced = n.Forced;
        }
      }
    }
    return;
  }
  if (n.Target > 0) {
    if (n.Kind == KindTank || n.Kind == KindTurel) {
      n.Timer = n.Kind == KindTank ? 35 : 50;
      Hit(u, n.Target);
    } else if (n.Kind == KindTick && n.Steps < 2 && n.TargetDist <= TickReach) {
      n.Timer = 30;
      const uint16_t v = n.Target;
      Hit(u, v);
      n.Heading = HeadingTo(n.DrawX, n.DrawY, Units[v].DrawX, Units[v].DrawY);
    }
  }
  if (GameType != GameClient && n.Kind == KindGenerator && n.Owner > 0) GeneratorIncome(u);
}

void Hit(uint16_t a, uint16_t v) {
  if (GameType == GameClient) return;
  TUnit& att = Units[a];
  TUnit& vic = Units[v];
  if (vic.Kind == KindGenerator) {  // a Tick's first blow takes a generator, whoever held it
    Players[vic.Owner].Count[KindGenerator] -= 1;
    Players[att.Owner].Count[KindGenerator] += 1;
    NoteGeneratorsHeld(att.Owner);
    vic.Owner = att.Owner;
    vic.Selected = 0;
    UpdateColor(v);
    return;
  }
  int dmg = att.Damage;
  if (att.Kind == KindTurel) {
    if (vic.Kind == KindTick)
      dmg = dmg - dmg / 3;
    else if (vic.Speed == 0)
      dmg = 3 * dmg;
  }
  if (att.Kind == KindTank && vic.Kind == KindTick) dmg = dmg + dmg / 2;
  vic.Hp = int16_t(vic.Hp - dmg);
  if (vic.Hp <= 0) {
    KillUnit(v);
    att.Target = 0;
    att.TargetDist = NoTarget;
  }
  UpdateColor(v);
}
