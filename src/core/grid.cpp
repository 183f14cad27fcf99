// The scan's spatial index.
#include "core/grid.h"

#include <algorithm>

uint16_t CellHead[OutsideCell + 1];
uint16_t NextInCell[MaxUnits + 1];
uint16_t PrevInCell[MaxUnits + 1];
uint64_t ColumnCells[GridCells];
uint64_t RowCells[GridCells];
uint16_t CellOwners[OutsideCell + 1];
int16_t CellRadius[OutsideCell + 1];
uint16_t FiledCell[MaxUnits + 1];
uint8_t FiledOwner[MaxUnits + 1];
TBody Bodies[MaxUnits + 1];
bool GridInStep = false;

namespace {

// OutsideCell is 42 * 42 = 1764, which would give column 42, one past the end of both arrays.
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

// The owner bits and the largest body of a cell, from the units filed under it.
void NoteCell(uint16_t cell) {
  // Rebuilt from the whole list, since a unit that leaves may share its seat or its radius with
  // one that stays.
  uint16_t owners = 0;
  int16_t radius = 0;
  for (uint16_t i = CellHead[cell]; i != 0; i = NextInCell[i]) {
    owners = uint16_t(owners | 1u << FiledOwner[i]);
    radius = std::max(radius, Bodies[i].Radius);
  }
  CellOwners[cell] = owners;
  CellRadius[cell] = radius;
}

// Needs a filed slot. NoteCell must follow the unlinking, or it would still count u. The links of
// u stay stale until FileUnit overwrites them.
void Unfile(uint16_t u) {
  const uint16_t cell = uint16_t(FiledCell[u] - 1);
  if (PrevInCell[u] != 0)
    NextInCell[PrevInCell[u]] = NextInCell[u];
  else
    CellHead[cell] = NextInCell[u];
  if (NextInCell[u] != 0) PrevInCell[NextInCell[u]] = PrevInCell[u];
  FiledCell[u] = 0;
  NoteCell(cell);
  if (CellHead[cell] == 0) MarkCell(cell, false);
}

}  // namespace

void NoteBody(uint16_t u) {
  const TUnit& n = Units[u];
  const int16_t before = Bodies[u].Radius;
  Bodies[u] = TBody{n.X, n.Y, n.Radius, n.Owner, n.Kind == KindGenerator};
  if (FiledCell[u] != 0 && n.Radius != before) NoteCell(uint16_t(FiledCell[u] - 1));
}

void FileUnit(uint16_t u) {
  NoteBody(u);
  const TUnit& n = Units[u];
  // A unit at (0, 0) lies in column 1, row 1, so cell 43, filed as 44.
  const uint16_t filed = n.Hp > 0 ? uint16_t(GridCellOf(n) + 1) : 0;
  // A new seat in the same cell still goes through Unfile, which drops the old seat's bit if no
  // other unit there needs it.
  if (filed == FiledCell[u] && (filed == 0 || n.Owner == FiledOwner[u])) return;
  if (FiledCell[u] != 0) Unfile(u);
  if (filed == 0) return;
  const uint16_t cell = uint16_t(filed - 1);  // into the new one, at its front
  FiledCell[u] = filed;
  FiledOwner[u] = n.Owner;
  PrevInCell[u] = 0;
  NextInCell[u] = CellHead[cell];
  if (CellHead[cell] != 0) PrevInCell[CellHead[cell]] = u;
  CellHead[cell] = u;
  // An arrival can only add a bit or raise the radius, so no walk of the list is needed.
  CellOwners[cell] = uint16_t(CellOwners[cell] | 1u << n.Owner);
  CellRadius[cell] = std::max(CellRadius[cell], n.Radius);
  MarkCell(cell, true);
}

void SyncGrid() {
  for (uint16_t i = 1; i <= MaxUnits; ++i) FileUnit(i);
}
