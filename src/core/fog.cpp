// Fog of war and unit visibility.
#include "core/fog.h"

#include <algorithm>
#include <cstring>

#include "core/services.h"
#include "core/state.h"

// Half-width in cells of the sight disc of radius r at offset i from its centre line.
constexpr uint8_t DiscHalfWidth[6][6] = {
    {0}, {1, 1}, {2, 2, 1}, {3, 3, 3, 2}, {4, 4, 4, 3, 2}, {5, 5, 5, 5, 4, 3},
};

namespace {

// The disc is as wide across as it is high: row i reaches column j exactly when row j
// reaches column i. So it may be lit column by column, each column one run of the grid.
constexpr bool DiscIsSymmetric() {
  for (int r = 0; r < 6; ++r)
    for (int i = 0; i <= r; ++i)
      for (int j = 0; j <= r; ++j)
        if ((j <= DiscHalfWidth[r][i]) != (i <= DiscHalfWidth[r][j])) return false;
  return true;
}

// Lights rows cy - w .. cy + w of column a, as far as they lie on the grid.
void LightRun(int a, int cy, int w) {
  if (a < 0 || a >= FogCells) return;
  const int from = std::max(cy - w, 0), to = std::min(cy + w, FogCells - 1);
  if (from <= to) std::memset(&Fog[a * FogCells + from], 2, size_t(to - from) + 1);
}

}  // namespace

void UpdateCell(uint16_t u) {
  TUnit& n = Units[u];
  const int cx = n.X / FogCellSize, cy = n.Y / FogCellSize;
  // A unit pushed far past an edge stands outside the grid until its next slide
  // clamps it; its cell stays what it was.
  if (cx < 0 || cy < 0 || cx >= FogCells || cy >= FogCells) return;
  n.CellX = uint16_t(cx);
  n.CellY = uint16_t(cy);
  if (SameTeam(LocalPlayer, n.Owner)) RevealDisc(cx, cy, n.Sight);
}

void RevealDisc(int cx, int cy, int r) {
  static_assert(DiscIsSymmetric());
  // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): r is a unit's Sight, 0..3, inside the table
  for (int j = -r; j <= r; ++j) LightRun(cx + j, cy, DiscHalfWidth[r][j < 0 ? -j : j]);
}

void RefreshColumn(uint16_t u) {
  const TUnit& n = Units[u];
  const int col = FogColumn, cx = n.CellX, r = n.Sight;
  // Farther than r from the column, as nearly every unit is, asked before the team.
  if (unsigned(col - cx + r) > unsigned(2 * r) || !SameTeam(LocalPlayer, n.Owner)) return;
  LightRun(col, n.CellY, DiscHalfWidth[r][col > cx ? col - cx : cx - col]);
}

void FadeFog() {
  FogColumn = uint8_t((FogColumn + 1) % 63);  // column 63 lies outside the map and never fades
  uint8_t* column = &Fog[FogColumn * FogCells];
  for (int row = 0; row < FogCells; ++row) {
    if (!FogEnabled)
      column[row] = 2;
    else if (column[row] > 0)
      column[row] -= 1;
  }
}

namespace {

// On a client a unit still sliding in from far away is neither drawn nor counted down.
bool SlidingIn(const TUnit& n) { return GameType == GameClient && Distance(n.X, n.Y, n.DrawX, n.DrawY) > 200; }

}  // namespace

uint8_t ShowUnit(uint16_t u, bool marked) {
  const TUnit& n = Units[u];
  if (Fog[n.CellX * FogCells + n.CellY] == 0 && n.Kind != KindGenerator) return 0;
  if (marked) MinimapMark(u);
  if (SlidingIn(n)) return 1;
  // CameraX + 118 <= X <= CameraX + 842 and CameraY - 42 <= Y <= CameraY + 642, each as one
  // unsigned comparison: a position below the box wraps to a large offset
  if (unsigned(n.X - (CameraX + 118)) <= 724u && unsigned(n.Y - (CameraY - 42)) <= 684u) {
    AddToDrawList(u);
    return 2;
  }
  return 1;
}

void ShowStandingUnits() {
  for (uint16_t i = 1; i <= MaxUnits; ++i)
    if (Units[i].Hp > 0) ShowUnit(i, Phase4 == 0);
}

void ShowSoughtUnits() {
  for (uint16_t i = 1; i <= MaxUnits; ++i)
    if (Units[i].Hp > 0) ShowUnit(i, true);
}

void Present(uint16_t u) {
  TUnit& n = Units[u];
  if (n.Kind == KindFactory && n.Owner == LocalPlayer && n.Timer > 0) {
    if (n.Product == 1) TickOrderBusy = true;
    if (n.Product == 2) TankOrderBusy = true;
  }
  if (n.Selected) Players[n.Owner].SelCount[n.Kind] += 1;
  n.Visibility = ShowUnit(u, Phase4 == 0);
  if (n.Visibility == 1 && SlidingIn(n)) return;
  if (n.Flash == 30) PlaySound(SoundLighting, u);
  if (n.Flash > 0) n.Flash -= 1;
}
