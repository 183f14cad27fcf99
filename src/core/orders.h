// Orders of the players and the economy they drive: selection, movement, building,
// production with its queues, upgrades, control groups, dismantling, and generator
// income. The queues themselves are game state (Queues); this module fills and runs them.
#pragma once

#include <cstdint>

constexpr int16_t TickBuildTime = 719;
constexpr int16_t TankBuildTime = 479;

void IssueCommand(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t code, uint8_t player);
void ExecuteOrder(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c, uint8_t p);
// The orders that only choose units: the drags 12 and 13, the double clicks 14 and 15,
// a group's assignment 100..109 and its selection 111..119 and 121..129.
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
