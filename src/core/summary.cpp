// The seats' records of the match.
#include "core/summary.h"

#include <cstring>

TSeatRecord SeatRecords[MaxSeat + 1];

void ClearSeatRecords() { std::memset(SeatRecords, 0, sizeof SeatRecords); }

bool TookPart(uint8_t seat) {
  if (seat > MaxSeat) return false;
  // Seat 0 is the computer's in every mode, but in Melee it only keeps the free generators.
  if (seat == 0) return GameMode == ModeCoop;
  return Players[seat].Controller != ControllerClosed;
}

void NoteGeneratorsHeld(uint8_t seat) {
  TSeatRecord& r = SeatRecords[seat];
  // Keeps the peak: losing generators does not lower it, and only ClearSeatRecords sets it back to
  // zero.
  if (Players[seat].Count[KindGenerator] > r.MostGenerators) r.MostGenerators = Players[seat].Count[KindGenerator];
}
