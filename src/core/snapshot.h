// A copy of the whole simulation state, taken and put back between two ticks, so that a
// match can be resumed from a moment of it exactly as it went on. The caller owns each
// snapshot; this module owns nothing.
#pragma once

#include <cstdint>
#include <random>

#include "core/state.h"
#include "core/summary.h"

// Everything a tick reads and writes, and what it has shown: the game state's tables and
// match variables, the summary's counts and the input tick. Left out are the camera, the
// fixed set-up of the match (its type, mode, seed, queue rule and start positions) and
// the grid, which is refiled from the units on restoring.
// NOLINTNEXTLINE(bugprone-reserved-identifier): clang-tidy 14 names the loop of the implicit copy of an array member
struct TSimSnapshot {
  TUnit Units[MaxUnits + 1];
  TPlayer Players[MaxSeat + 1];
  TQueue Queues[MaxUnits + 1];
  uint8_t Fog[FogCells * FogCells];
  TSighting Sightings[MaxSeat + 1][MaxSeat + 1];
  uint16_t DrawList[DrawListSize + 1];
  TEffect Effects[EffectCount + 1];
  TBeam Beams[BeamListSize + 1];
  TSeatRecord SeatRecords[MaxSeat + 1];
  uint8_t ComputerLevel[MaxSeat + 1];
  std::mt19937 Random;
  uint32_t InputTick, MatchTime;
  int16_t DrawCount, BeamCount, AlarmCooldown, StepFrames;
  uint8_t PausedBy, LocalPlayer, Phase4, Phase30, Outcome, FogColumn;
  bool MatchRunning, ArmiesArrived, FogEnabled, TickOrderBusy, TankOrderBusy;
};

void SaveSimState(TSimSnapshot& s);
// Puts the state back as it was saved. The seats' names are copied into the strings
// already there, which hold a name of a player's length without asking for memory.
void RestoreSimState(const TSimSnapshot& s);
