// Orders of the players and the economy they drive: selection, movement, building,
// production, upgrades, control groups, dismantling, and generator income.
#pragma once

#include <cstdint>

constexpr int16_t TickBuildTime = 719;
constexpr int16_t TankBuildTime = 479;

void IssueCommand(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t code, uint8_t player);
void ExecuteOrder(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c, uint8_t p);
void OrderTick(uint16_t f);
void OrderTank(uint16_t f);
void CancelProduction(uint16_t f);
// What keeps Tick t from turning into a building of `kind` (KindFactory or KindTurel)
// at once; BuildPossible when nothing does. The conversions themselves ask it, so the
// front end can tell the player the same reason.
enum : uint8_t { BuildPossible = 0, BuildCooling = 1, BuildTooPoor = 2, BuildCrowded = 3 };
uint8_t BuildObstacle(uint16_t t, uint8_t kind);
void BuildFactory(uint16_t t);
void BuildTurel(uint16_t t);
void RevertToTick(uint16_t u);
void Dismantle(uint16_t u);
void GeneratorIncome(uint16_t g);
