// Snapshots of the simulation state.
#include "core/snapshot.h"

#include <algorithm>

#include "core/grid.h"
#include "core/inputs.h"

namespace {

// One direction of the copy for both: from the tables into a snapshot and back.
template <typename TFrom, typename TTo>
void CopyTable(const TFrom& from, TTo& to) {
  // The bounds come from the source alone, so the destination must be an array of at least the
  // same length.
  std::copy(std::begin(from), std::end(from), std::begin(to));
}

}  // namespace

// Overwrites every field of the snapshot, so one object can be used again. A field added to
// TSimSnapshot needs a line both here and in RestoreSimState, or it comes back stale.
void SaveSimState(TSimSnapshot& s) {
  CopyTable(Units, s.Units);
  CopyTable(Players, s.Players);
  CopyTable(Queues, s.Queues);
  CopyTable(Fog, s.Fog);
  // Sightings is a table of rows, and an array cannot be assigned as one element, so each team's
  // row is copied by itself.
  for (int p = 0; p <= MaxSeat; ++p) CopyTable(Sightings[p], s.Sightings[p]);
  CopyTable(DrawList, s.DrawList);
  CopyTable(Effects, s.Effects);
  CopyTable(Beams, s.Beams);
  CopyTable(SeatRecords, s.SeatRecords);
  CopyTable(ComputerLevel, s.ComputerLevel);
  // The generator's whole state is kept, not its seed: reseeding would start the sequence over
  // instead of going on from the next draw.
  s.Random = RandomGenerator;
  s.InputTick = InputTick, s.MatchTime = MatchTime;
  s.DrawCount = DrawCount, s.BeamCount = BeamCount, s.AlarmCooldown = AlarmCooldown, s.StepFrames = StepFrames;
  s.PausedBy = PausedBy, s.LocalPlayer = LocalPlayer, s.Phase4 = Phase4, s.Phase30 = Phase30;
  s.Outcome = Outcome, s.FogColumn = FogColumn;
  s.MatchRunning = MatchRunning, s.ArmiesArrived = ArmiesArrived, s.FogEnabled = FogEnabled;
  s.TickOrderBusy = TickOrderBusy, s.TankOrderBusy = TankOrderBusy;
}

void RestoreSimState(const TSimSnapshot& s) {
  CopyTable(s.Units, Units);
  CopyTable(s.Players, Players);
  CopyTable(s.Queues, Queues);
  CopyTable(s.Fog, Fog);
  for (int p = 0; p <= MaxSeat; ++p) CopyTable(s.Sightings[p], Sightings[p]);
  CopyTable(s.DrawList, DrawList);
  CopyTable(s.Effects, Effects);
  CopyTable(s.Beams, Beams);
  CopyTable(s.SeatRecords, SeatRecords);
  CopyTable(s.ComputerLevel, ComputerLevel);
  RandomGenerator = s.Random;
  InputTick = s.InputTick, MatchTime = s.MatchTime;
  DrawCount = s.DrawCount, BeamCount = s.BeamCount, AlarmCooldown = s.AlarmCooldown, StepFrames = s.StepFrames;
  PausedBy = s.PausedBy, LocalPlayer = s.LocalPlayer, Phase4 = s.Phase4, Phase30 = s.Phase30;
  Outcome = s.Outcome, FogColumn = s.FogColumn;
  MatchRunning = s.MatchRunning, ArmiesArrived = s.ArmiesArrived, FogEnabled = s.FogEnabled;
  TickOrderBusy = s.TickOrderBusy, TankOrderBusy = s.TankOrderBusy;
  // Must come after the units are copied back, since the grid is refiled from them.
  SyncGrid();  // the unit table was written directly
}
