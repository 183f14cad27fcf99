// The seats' records of the match.
#include "core/summary.h"

#include <cstring>

TSeatRecord SeatRecords[MaxSeat + 1];

void ClearSeatRecords() { std::memset(SeatRecords, 0, sizeof SeatRecords); }

void NoteGeneratorsHeld(uint8_t seat) {
  TSeatRecord& r = SeatRecords[seat];
  // Keeps the peak: losing generators does not lower it, and only ClearSeatRecords sets it back to
  // zero.
  if (Players[seat].Count[KindGenerator] > r.MostGenerators) r.MostGenerators = Players[seat].Count[KindGenerator];
}
