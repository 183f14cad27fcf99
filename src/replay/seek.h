// Seeking in the replay being played: snapshots of its match taken as it plays, and a
// scout that plays ahead out of sight to take them sooner, so that any moment is reached
// by playing at most the spacing of two snapshots. This module owns the snapshots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/snapshot.h"

struct TReplaySnapshot {
  TSimSnapshot State;
  size_t Cursor;  // ReplayCursor
};

// Kept at most; when the table is full every other one goes and the spacing doubles, so
// that the memory stays bounded however long the replay: with the scout's and the one it
// saves the spectator's state in, the fixed tables below.
constexpr int SnapshotCount = 96;
static_assert(SnapshotCount % 2 == 0, "a full table thinned keeps the ticks of the doubled spacing");
constexpr uint32_t FirstSnapshotSpacing = 600;  // ticks: ten seconds of play
constexpr size_t SnapshotMemory = (SnapshotCount + 2) * sizeof(TReplaySnapshot);
static_assert(SnapshotMemory <= 7u << 20, "the README names the snapshots' memory: at most 7 MB");

extern TReplaySnapshot Snapshots[SnapshotCount];  // by tick, the first at tick 0
extern int SnapshotsKept;
extern uint32_t SnapshotSpacing;  // ticks between two kept snapshots
// The match is being played out of sight (a seek, the scout): nothing of it is heard or
// marked on the minimap.
extern bool ReplaySeeking;
extern uint32_t SeekPlayed;  // the ticks the last seek played

// After StartPlayback: the snapshots of an earlier replay dropped, the first one taken.
void StartSeeking();
// One tick of the replay (PlaybackStep, then the tick), keeping a snapshot when one is
// due. False once the replay has had all its ticks, as PlaybackStep.
bool ReplayStep();
// The state after `tick` ticks (the end, for a tick beyond it), from the nearest snapshot,
// the scout or the state now, whichever lies nearest before it. A spectator's view
// (ReplayFogFromFile off) keeps its seat and fog switch; the caller lights its fog again.
void SeekTo(uint32_t tick);
// Plays up to `ticks` ticks beyond the last snapshot, out of sight, and leaves the state as
// it was. False once the scout has reached the end of the replay.
bool ScoutAhead(uint32_t ticks);
