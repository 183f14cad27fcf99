// Playback: the match a replay describes, set up as it started and given its recorded
// inputs tick by tick. This module owns the replay being played.
#pragma once

#include <cstddef>

#include "replay/format.h"

extern TReplay Replay;
extern bool ReplayPlaying;
extern size_t ReplayCursor;  // the next of Replay's records to be given
// Whether the fog follows the recorded -nofog; a spectator in the window sets the view
// himself instead.
extern bool ReplayFogFromFile;

// Resets and lays out the match of Replay's header, as StartMatch laid it out.
void StartPlayback();
// Before each tick: sets the inputs the replay holds for it (and clears every other
// order). False once the replay has had all its ticks; the inputs that came after the
// last one have then been set too.
bool PlaybackStep();
