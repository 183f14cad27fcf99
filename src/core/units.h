// Unit kinds and their life cycle: stats by kind and level, health colour, creation
// in the lowest free slot, death, upgrades, and a client's bookkeeping of received units.
// Only these operations and the conversions of the orders module change Count and Army.
#pragma once

#include <cstdint>

#include "core/state.h"

void ComputeStats(uint16_t u);
void UpdateColor(uint16_t u);
void ResetUnitState(uint16_t u);
// Returns the new slot, or 0 when the seat is at its army limit or the table is full.
uint16_t CreateUnit(int16_t x, int16_t y, uint8_t kind, uint8_t owner);
void KillUnit(uint16_t u);
// The price paid for the product a Factory has under way (0 for none): what it gives
// back when the product is cancelled or the Factory is destroyed or dismantled.
uint32_t ProductPrice(const TUnit& f);
// The price of the level after `level`: 1000 for the first, 2000 for the second, ...
inline uint32_t UpgradeCost(uint8_t level) { return (uint32_t(level) + 1) * 1000; }
// Empties the queue of the Factory in slot f and returns what its products were paid.
uint32_t TakeBackQueue(uint16_t f);
void BuyUpgrade(uint8_t p);
// On a client, after the server's record for slot u was written over `previous`.
void ApplyUnitUpdate(uint16_t u, const TUnit& previous);
