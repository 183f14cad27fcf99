// One simulation step and its fixed order of work, and the frame pacing rule.
#pragma once

#include <cstdint>

void SimTick();
// The tick of a match that stands still after its end: only the frame counters run, so
// that the panel and minimap are still rebuilt, and the units are shown where they
// stand. Nothing the simulation decides changes.
void StandingTick();
void PlayerPass();
void UnitPass();
void CheckOutcome();
void RaiseHordeLevel();
// Milliseconds to wait after a frame that took `elapsed`: a frame lasts at least
// 16 ms, and a slow frame is still followed by a 1 ms pause.
uint32_t FrameDelay(uint32_t elapsed);
