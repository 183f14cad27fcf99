// The scan's spatial index.
#include "core/grid.h"

uint16_t CellHead[OutsideCell + 1];
uint16_t NextInCell[MaxUnits + 1];
uint16_t PrevInCell[MaxUnits + 1];
uint64_t ColumnCells[GridCells];
uint64_t RowCells[GridCells];
uint16_t FiledCell[MaxUnits + 1];
bool GridInStep = false;

namespace {

void MarkCell(uint16_t cell, bool occupied) {
  if (cell == OutsideCell) return;
  const int x = cell / GridCells, y = cell % GridCells;
  if (occupied) {
    ColumnCells[x] |= uint64_t(1) << y;
    RowCells[y] |= uint64_t(1) << x;
  } else {
    ColumnCells[x] &= ~(uint64_t(1) << y);
    RowCells[y] &= ~(uint64_t(1) << x);
  }
}

}  // namespace

void FileUnit(uint16_t u) {
  const TUnit& n = Units[u];
  const uint16_t filed = n.Hp > 0 ? uint16_t(GridCellOf(n) + 1) : 0;
  if (filed == FiledCell[u]) return;
  if (FiledCell[u] != 0) {  // out of the old cell's list
    if (PrevInCell[u] != 0)
      NextInCell[PrevInCell[u]] = NextInCell[u];
    else
      CellHead[FiledCell[u] - 1] = NextInCell[u];
    if (NextInCell[u] != 0) PrevInCell[NextInCell[u]] = PrevInCell[u];
    if (CellHead[FiledCell[u] - 1] == 0) MarkCell(FiledCell[u] - 1, false);
  }
  FiledCell[u] = filed;
  if (filed == 0) return;
  uint16_t& head = CellHead[filed - 1];  // into the new one, at its front
  PrevInCell[u] = 0;
  NextInCell[u] = head;
  if (head != 0) PrevInCell[head] = u;
  head = u;
  MarkCell(filed - 1, true);
}

void SyncGrid() {
  for (uint16_t i = 1; i <= MaxUnits; ++i) FileUnit(i);
}
