// Seeking in a replay.
#include "replay/seek.h"

#include "core/inputs.h"
#include "core/tick.h"
#include "replay/playback.h"

TReplaySnapshot Snapshots[SnapshotCount];
int SnapshotsKept = 0;
uint32_t SnapshotSpacing = FirstSnapshotSpacing;
bool ReplaySeeking = false;
uint32_t SeekPlayed = 0;

namespace {

TReplaySnapshot Scout;    // where the scout stopped
bool ScoutUsed = false;   // Scout holds a state of this replay
bool ScoutDone = false;   // the scout has played to the end
TReplaySnapshot Watched;  // the state the scout leaves and comes back to

void Save(TReplaySnapshot& s) {
  SaveSimState(s.State);
  s.Cursor = ReplayCursor;
}

void Restore(const TReplaySnapshot& s) {
  const uint8_t seat = LocalPlayer;
  const bool fog = FogEnabled;
  RestoreSimState(s.State);
  ReplayCursor = s.Cursor;
  if (!ReplayFogFromFile) LocalPlayer = seat, FogEnabled = fog;
}

uint32_t TickOf(const TReplaySnapshot& s) { return s.State.InputTick; }

const TReplaySnapshot& LastKept() { return Snapshots[SnapshotsKept - 1]; }

// Every other snapshot goes, the first (tick 0) stays.
void Thin() {
  int kept = 0;
  for (int i = 0; i < SnapshotsKept; i += 2) {
    if (i != kept) Snapshots[kept] = Snapshots[i];
    ++kept;
  }
  SnapshotsKept = kept;
  SnapshotSpacing *= 2;
}

// Snapshots are taken at the frontier only, at each multiple of the spacing, so the table
// always holds ticks 0, S, 2S, ... without a gap.
void KeepSnapshot() {
  if (InputTick % SnapshotSpacing != 0 || InputTick <= TickOf(LastKept())) return;
  if (SnapshotsKept == SnapshotCount) Thin();  // the tick is a multiple of the doubled spacing too
  Save(Snapshots[SnapshotsKept++]);
}

}  // namespace

void StartSeeking() {
  SnapshotsKept = 0;
  SnapshotSpacing = FirstSnapshotSpacing;
  ScoutUsed = ScoutDone = false;
  SeekPlayed = 0;
  Save(Snapshots[SnapshotsKept++]);
}

bool ReplayStep() {
  if (!PlaybackStep()) return false;
  SimTick();
  KeepSnapshot();
  return true;
}

void SeekTo(uint32_t tick) {
  if (tick > Replay.EndTick) tick = Replay.EndTick;
  int k = SnapshotsKept - 1;
  while (k > 0 && TickOf(Snapshots[k]) > tick) --k;
  const TReplaySnapshot* from = &Snapshots[k];
  if (ScoutUsed && TickOf(Scout) <= tick && TickOf(Scout) > TickOf(*from)) from = &Scout;
  // Ahead of the snapshot and not past the tick, the state now only has to go on.
  if (InputTick > tick || InputTick < TickOf(*from)) Restore(*from);
  const uint32_t start = InputTick;
  ReplaySeeking = true;
  while (InputTick < tick && ReplayStep()) {
  }
  ReplaySeeking = false;
  SeekPlayed = InputTick - start;
}

bool ScoutAhead(uint32_t ticks) {
  if (ScoutDone) return false;
  Save(Watched);
  Restore(ScoutUsed && TickOf(Scout) >= TickOf(LastKept()) ? Scout : LastKept());
  ReplaySeeking = true;
  for (uint32_t t = 0; t < ticks && !ScoutDone; ++t) ScoutDone = !ReplayStep();
  ReplaySeeking = false;
  Save(Scout);
  ScoutUsed = true;
  Restore(Watched);
  return !ScoutDone;
}
