// The scan's spatial index: every live unit filed under the cell of its
// position, so that a scan looks at its neighbourhood instead of the whole table, and
// the bodies the scan measures, packed. This module owns both. They are exact while every
// change of a unit's position, life or seat is filed: creation, death, movement, the
// push, the clamp at a slide's start, a capture, a generator given up, a received record
// and the match reset file theirs; a change of kind works out the unit's stats anew,
// which notes its body.
// Whoever else writes the table (a test, a benchmark restoring a snapshot) calls SyncGrid
// before the next tick; a scan outside the unit pass does so itself, since the table may
// just have been written.
#pragma once

#include <cstdint>

#include "core/state.h"

// A scan visits the box of cells around its reach, so smaller cells measure fewer
// neighbours that lie too far; a row of cells must still fit in one word of bits.
constexpr int GridCellSize = 128;
constexpr int16_t GridOrigin = -128;  // the grid covers -128 .. 5247 on both axes
constexpr int GridCells = 42;
constexpr int16_t GridMaxRadius = 36;  // the largest body (a Factory's); larger ones are filed outside
constexpr uint16_t OutsideCell = GridCells * GridCells;  // units off the grid, which every scan visits
static_assert(GridCells <= 64, "a row or column of cells is one word of bits");

// The first unit of each cell (0 for none), and each unit's neighbours in its cell's list.
extern uint16_t CellHead[OutsideCell + 1];
extern uint16_t NextInCell[MaxUnits + 1];
extern uint16_t PrevInCell[MaxUnits + 1];
// Which cells hold a unit: bit y of ColumnCells[x] and bit x of RowCells[y] for cell
// (x, y), so that a scan skips empty stretches of the grid a word at a time.
extern uint64_t ColumnCells[GridCells];
extern uint64_t RowCells[GridCells];
// Which seats have a unit in each cell, bit o for seat o, so that a scan passes over
// cells that hold none of its enemies once it has found a nearer neighbour.
extern uint16_t CellOwners[OutsideCell + 1];
// The largest body among each cell's units (0 for none), so that a scan bounds how near
// a cell's units can be by the bodies it holds instead of by the largest of any.
extern int16_t CellRadius[OutsideCell + 1];
// Cell + 1 that each slot is filed under; 0 for a slot not filed (no live unit).
extern uint16_t FiledCell[MaxUnits + 1];
// The seat each slot is filed for.
extern uint8_t FiledOwner[MaxUnits + 1];
// What a scan reads of each slot's unit, packed so that a neighbourhood's lie in a few
// cache lines instead of one of the table's records each. A slot's is written whenever
// the slot is filed (position, life, seat) and whenever its stats are worked out (a new
// kind, a new body), so it is in step wherever the grid is.
struct TBody {
  int16_t X, Y, Radius;
  uint8_t Owner;
  bool Generator;
};
extern TBody Bodies[MaxUnits + 1];
// Set during the unit pass, where nothing writes the table unfiled.
extern bool GridInStep;

// Files slot u under the cell of its position now and for its seat now (or nowhere when
// it is dead).
void FileUnit(uint16_t u);
// Copies what a scan reads of slot u's unit into Bodies.
void NoteBody(uint16_t u);
// Refiles every slot whose unit moved, died, was born or changed seat since it was last
// filed.
void SyncGrid();

// The cell a live unit belongs under: OutsideCell off the grid or for an unusual body,
// whose distance to a neighbour the cells cannot bound.
inline uint16_t GridCellOf(const TUnit& n) {
  const int cx = (n.X - GridOrigin) / GridCellSize, cy = (n.Y - GridOrigin) / GridCellSize;
  if (n.X < GridOrigin || n.Y < GridOrigin || cx >= GridCells || cy >= GridCells || n.Radius < 0 ||
      n.Radius > GridMaxRadius)
    return OutsideCell;
  return uint16_t(cx * GridCells + cy);
}
