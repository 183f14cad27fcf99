// Orders of the players and the economy they drive: selection, movement, building,
// production with its queues, upgrades, control groups, dismantling, and generator
// income. The queues themselves are game state (Queues); this module fills and runs them.
#pragma once

#include <cstdint>

// The order codes a seat's Command holds, with their corners in CmdX1..CmdY2. A group
// order adds the group's digit to its first code: CmdAssignGroup + 0..9 (0 takes the
// units out of their group), CmdSelectGroup and CmdAddGroup + 1..9 (their + 0 does
// nothing, group 0 being no group).
enum : uint8_t {
  CmdNone = 0,
  CmdMove = 1,
  CmdForcedMove = 2,  // moves on and ignores enemies until a plain move
  CmdBuildFactory = 3,
  CmdBuildTurel = 4,
  CmdProduceTick = 5,
  CmdProduceTank = 6,
  CmdBuyUpgrade = 7,
  CmdDismantle = 8,
  CmdCancelProduction = 9,
  CmdSelectRect = 12,  // the units in the rectangle become the selection
  CmdAddRect = 13,     // ... are added to it
  CmdSelectKind = 14,  // the units in the rectangle of the one kind that has one unit selected
  CmdAddKind = 15,
  CmdAssignGroup = 100,
  CmdSelectGroup = 110,
  CmdAddGroup = 120,
};
constexpr uint8_t LastGroup = 9;
constexpr bool AssignsGroup(uint8_t c) { return c >= CmdAssignGroup && c <= CmdAssignGroup + LastGroup; }
constexpr bool SelectsGroup(uint8_t c) { return c > CmdSelectGroup && c <= CmdSelectGroup + LastGroup; }
constexpr bool AddsGroup(uint8_t c) { return c > CmdAddGroup && c <= CmdAddGroup + LastGroup; }

constexpr int16_t TickBuildTime = 719;
constexpr int16_t TankBuildTime = 479;

void IssueCommand(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t code, uint8_t player);
void ExecuteOrder(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c, uint8_t p);
// The orders that only choose units: the rectangles and kinds of a drag or a double
// click, and the group orders.
bool SelectionOrder(uint8_t c);
// Carries out such an order for seat p. ExecuteOrder runs it in the tick; a client also
// runs it at once on its own copy of its units, so that the player sees the choice.
void SelectUnits(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c, uint8_t p);
void OrderTick(uint16_t f);
void OrderTank(uint16_t f);
// Takes back one product of Factory f, refunded: the last queued, else the one under way.
void CancelProduction(uint16_t f);
// What keeps Tick t from turning into a building of `kind` (KindFactory or KindTurel)
// at once; BuildPossible when nothing does. The conversions themselves ask it, so the
// front end can tell the player the same reason.
enum : uint8_t { BuildPossible = 0, BuildCooling = 1, BuildTooPoor = 2, BuildCrowded = 3 };
uint8_t BuildObstacle(uint16_t t, uint8_t kind);
// Right after a delivery: Factory f starts the first product of its queue, paid already.
void StartQueued(uint16_t f);
// Products of `kind` queued at the Factories that seat p's production orders go to: its
// selected Factories, or all of them when none is selected.
uint16_t QueuedFor(uint8_t p, uint8_t kind);
void BuildFactory(uint16_t t);
void BuildTurel(uint16_t t);
void RevertToTick(uint16_t u);
void Dismantle(uint16_t u);
void GeneratorIncome(uint16_t g);
