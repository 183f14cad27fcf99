// Scan, targeting and combat.
#include "core/combat.h"

#include <algorithm>
#include <bit>

#include "core/computer.h"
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
  if (d >= n.Range || t.Hp <= 0 || SameTeam(n.Owner, t.Owner) || (n.Kind == KindTick && IsMobile(t) && d > TickReach))
    DropTarget(n);
}

namespace {

constexpr int MarkWords = (MaxUnits + 64) / 64;  // words of in-range marks, a bit for each slot
static_assert(MarkWords <= 16, "a bit of Words for each word of marks");

// What a scan needs of the scanner, worked out once instead of for every neighbour.
struct TScanner {
  uint16_t Slot;
  int16_t X, Y, Radius, Range;
  uint32_t Enemies;  // bit o set when seat o is on another team than the scanner's
  bool Tick;         // only a Tick reaches for generators
};

// Bit o of entry p set when seats p and o are on different teams; teams stand still
// while the scans run, and seldom change between unit passes, so the masks are worked
// out again only when a seat's team is not the one they were made from.
uint32_t EnemySeats[MaxSeat + 1];
uint8_t NotedTeam[MaxSeat + 1];
bool TeamsNoted = false;

void NoteTeams() {
  bool same = TeamsNoted;
  for (uint8_t p = 0; p <= MaxSeat; ++p) same = same && NotedTeam[p] == Players[p].Team;
  if (same) return;
  for (uint8_t p = 0; p <= MaxSeat; ++p) {
    NotedTeam[p] = Players[p].Team;
    EnemySeats[p] = 0;
    for (uint8_t o = 0; o <= MaxSeat; ++o) EnemySeats[p] |= uint32_t(!SameTeam(p, o)) << o;
  }
  TeamsNoted = true;
}

TScanner ScannerOf(uint16_t u) {
  const TUnit& n = Units[u];
  return TScanner{u, n.X, n.Y, n.Radius, n.Range, EnemySeats[n.Owner], n.Kind == KindTick};
}

// What a scan gathers from its neighbourhood: the nearest other unit by edge distance
// (the lowest slot of a tie), and the slots within the scanner's reach, each marked
// with its distance so that they are considered in ascending slot order.
struct TScanResult {
  // the nearest so far as distance and slot in one number, so that the lower of two
  // is the nearer, or of a tie the lower slot
  uint32_t Nearest = uint32_t(NoTarget + 32768) << 16;
  uint64_t InRange[MarkWords] = {};
  uint16_t Words = 0;  // bit w set when InRange[w] holds a mark, so that empty words are skipped
  int16_t Dist[MaxUnits + 1];

  int16_t BestDist() const { return int16_t(int(Nearest >> 16) - 32768); }
  uint16_t NearestSlot() const { return uint16_t(Nearest & 0xFFFF); }
};

// The same test as InReach, from what the scan worked out beforehand.
void Visit(const TScanner& s, uint16_t i, TScanResult& r) {
  const TBody& t = Bodies[i];
  const int16_t d = int16_t(Distance(s.X, s.Y, t.X, t.Y) - s.Radius - t.Radius);
  r.Nearest = std::min(r.Nearest, uint32_t(d + 32768) << 16 | i);
  if (d < s.Range && (s.Enemies >> t.Owner & 1) && (s.Tick || !t.Generator)) {
    r.InRange[i / 64] |= uint64_t(1) << (i % 64);
    r.Words = uint16_t(r.Words | 1u << (i / 64));
    r.Dist[i] = d;
  }
}

void VisitList(const TScanner& s, uint16_t first, TScanResult& r) {
  for (uint16_t i = first; i != 0; i = NextInCell[i])
    if (i != s.Slot) Visit(s, i, r);
}

// Bits lo..hi of a row or column of cells (lo <= hi, both on the grid).
uint64_t CellSpan(int lo, int hi) { return (~uint64_t(0) >> (63 - hi)) & (~uint64_t(0) << lo); }

// How far position p lies outside cell c of an axis; 0 within it.
int Gap(int p, int c) {
  const int low = GridOrigin + c * GridCellSize;
  return std::max(std::max(low - p, p - (low + GridCellSize - 1)), 0);
}

// Whether no unit of a cell gapX and gapY off the scanner could be nearer than the
// nearest found (or as near: a lower slot wins the tie). The bound is the distance to the
// nearest point of the cell, less the scanner's body and the largest the cell holds; the
// distance grows with each axis, so no unit of the cell is nearer.
bool NoneNearer(const TScanner& s, int cell, int gapX, int gapY, const TScanResult& r) {
  return Distance(0, 0, int16_t(gapX), int16_t(gapY)) - s.Radius - CellRadius[cell] > r.BestDist();
}

// Visits the units of the occupied cells among the given bits of column x. A cell can
// matter only for the nearest when it lies beyond the scanner's reach or holds no enemy.
void VisitColumn(const TScanner& s, int x, uint64_t bits, bool beyondReach, TScanResult& r) {
  bits &= ColumnCells[x];
  if (bits == 0) return;
  const int gapX = Gap(s.X, x);
  for (; bits != 0; bits &= bits - 1) {
    const int y = std::countr_zero(bits);
    const uint16_t cell = uint16_t(x * GridCells + y);
    if ((beyondReach || (CellOwners[cell] & s.Enemies) == 0) && NoneNearer(s, cell, gapX, Gap(s.Y, y), r)) continue;
    VisitList(s, CellHead[cell], r);
  }
}

// The same across row y, which lies beyond the scanner's reach.
void VisitRow(const TScanner& s, int y, uint64_t bits, TScanResult& r) {
  bits &= RowCells[y];
  if (bits == 0) return;
  const int gapY = Gap(s.Y, y);
  for (; bits != 0; bits &= bits - 1) {
    const int x = std::countr_zero(bits);
    const int cell = x * GridCells + y;
    if (!NoneNearer(s, cell, Gap(s.X, x), gapY, r)) VisitList(s, CellHead[cell], r);
  }
}

// First the box of cells that holds every unit the scanner can reach: the distance is at
// least 123/128 of the larger offset, so a unit in reach is less than h pixels off on
// either axis (each cell of it still passed over when it can hold nothing that counts).
// Then, for the nearest, rings of cells around the box, outward, until no unit beyond
// could be as near as the nearest found.
void VisitNeighbourhood(const TScanner& s, TScanResult& r) {
  VisitList(s, CellHead[OutsideCell], r);
  // the scanner's own cell first: what it finds there bounds the others
  const int cx = (s.X - GridOrigin) / GridCellSize, cy = (s.Y - GridOrigin) / GridCellSize;
  VisitList(s, CellHead[cx * GridCells + cy], r);
  const int h = std::max(0, ((s.Range + s.Radius + GridMaxRadius) * 128 + 122) / 123);
  int x0 = std::max(0, (s.X - h - GridOrigin) / GridCellSize);
  int x1 = std::min(GridCells - 1, (s.X + h - GridOrigin) / GridCellSize);
  int y0 = std::max(0, (s.Y - h - GridOrigin) / GridCellSize);
  int y1 = std::min(GridCells - 1, (s.Y + h - GridOrigin) / GridCellSize);
  const uint64_t span = CellSpan(y0, y1);
  for (int x = x0; x <= x1; ++x) VisitColumn(s, x, x == cx ? span & ~(uint64_t(1) << cy) : span, false, r);
  for (;;) {
    // how far a unit outside the box is at the least, on the axis of its nearest side
    constexpr int Beyond = 1 << 14;  // no side left: the box covers the grid
    int margin = Beyond;
    if (x0 > 0) margin = std::min(margin, s.X - (GridOrigin + x0 * GridCellSize) + 1);
    if (x1 < GridCells - 1) margin = std::min(margin, GridOrigin + (x1 + 1) * GridCellSize - s.X);
    if (y0 > 0) margin = std::min(margin, s.Y - (GridOrigin + y0 * GridCellSize) + 1);
    if (y1 < GridCells - 1) margin = std::min(margin, GridOrigin + (y1 + 1) * GridCellSize - s.Y);
    if (margin == Beyond) return;
    if (Distance(0, 0, int16_t(margin), 0) - s.Radius - GridMaxRadius > r.BestDist()) return;
    // the ring just outside: whole columns at the sides, rows across the old box
    const int nx0 = std::max(x0 - 1, 0), nx1 = std::min(x1 + 1, GridCells - 1);
    const int ny0 = std::max(y0 - 1, 0), ny1 = std::min(y1 + 1, GridCells - 1);
    const uint64_t side = CellSpan(ny0, ny1), across = CellSpan(x0, x1);
    if (nx0 < x0) VisitColumn(s, nx0, side, true, r);
    if (nx1 > x1) VisitColumn(s, nx1, side, true, r);
    if (ny0 < y0) VisitRow(s, ny0, across, r);
    if (ny1 > y1) VisitRow(s, ny1, across, r);
    x0 = nx0, x1 = nx1, y0 = ny0, y1 = ny1;
  }
}

}  // namespace

void BeginScans() {
  GridInStep = true;
  NoteTeams();
}

void EndScans() { GridInStep = false; }

void Scan(uint16_t u) {
  TUnit& n = Units[u];
  if (n.Kind != KindGenerator && n.Level != Players[n.Owner].Level) ComputeStats(u);
  if (!GridInStep) {  // outside the unit pass the table and the teams may have been written freely
    SyncGrid();
    NoteTeams();
  }
  const TScanner s = ScannerOf(u);
  TScanResult r;
  if (GridCellOf(n) == OutsideCell) {
    // Off the grid the cells bound nothing (a client may hear of any position): every slot.
    for (uint16_t i = 1; i <= MaxUnits; ++i)
      if (i != u && Units[i].Hp > 0) Visit(s, i, r);
  } else {
    VisitNeighbourhood(s, r);
  }
  const int16_t best = r.BestDist();
  n.NearestDist = GameType != GameClient ? best : NoTarget;  // a client does not keep it
  for (unsigned words = r.Words; words != 0; words &= words - 1) {
    const int w = std::countr_zero(words);
    for (uint64_t bits = r.InRange[w]; bits != 0; bits &= bits - 1) {
      const uint16_t i = uint16_t(w * 64 + std::countr_zero(bits));
      ConsiderTarget(u, i, r.Dist[i]);
    }
  }
  if (r.NearestSlot() > 0 && n.Speed > 0) Separate(u, r.NearestSlot(), best);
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
        StartQueued(u);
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
  if (n.Kind == KindGenerator && n.Owner > 0 && GameType != GameClient) GeneratorIncome(u);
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
    FileUnit(v);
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
