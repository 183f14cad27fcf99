// One simulation step and its fixed order of work, and the frame pacing rule.
#pragma once

#include <cstdint>

// On a client: both the local team and its enemies have been counted with an army in
// this match. Until then the unit table is still arriving, and no outcome is shown.
// Cleared by ResetMatch.
extern bool ArmiesArrived;

void SimTick();
void PlayerPass();
void UnitPass();
void CheckOutcome();
void RaiseHordeLevel();
// Milliseconds to wait after a frame that took `elapsed`: a frame lasts at least
// 16 ms, and a slow frame is still followed by a 1 ms pause.
uint32_t FrameDelay(uint32_t elapsed);
