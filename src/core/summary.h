// What each seat did in the match, for the summary shown with the outcome: counted by
// the simulation as it runs, on the machine that simulates (a client counts nothing).
// This module owns the table; ResetMatch clears it. Nothing the simulation decides
// reads it.
#pragma once

#include <cstdint>

#include "core/state.h"

struct TSeatRecord {
  uint32_t UnitsMade;      // Ticks and Tanks its Factories turned out
  uint32_t UnitsLost;      // its army units destroyed; a building turned back into a Tick is not lost
  uint8_t MostGenerators;  // the most generators it held at once
};

extern TSeatRecord SeatRecords[MaxSeat + 1];

void ClearSeatRecords();
// The seat plays in this match: it is not closed (a player who leaves hands his seat to
// the computer, so it still counts), or it is seat 0 in Coop, which holds the centre.
bool TookPart(uint8_t seat);
// After a capture: the seat's generators may have reached a new high.
void NoteGeneratorsHeld(uint8_t seat);
