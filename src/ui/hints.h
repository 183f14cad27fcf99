// First-match hints: in a player's first single-player matches one line over the world
// view leads through the first steps, each leaving once the player has done it. This
// module owns the steps' progress; the wish for hints and the matches they have seen
// are settings (platform/settings).
#pragma once

#include <cstdint>

constexpr uint8_t HintMatches = 3;  // single-player matches with hints, unless one is won sooner

// The steps, in the order they are shown.
enum : uint8_t { HintSelect, HintMove, HintGenerator, HintTank, HintFactory, HintUpgrade, HintCount };

extern bool HintsOn;        // this match shows hints
extern bool HintMatchSeen;  // a match ran at the last update, so a new one is told by its start
// A step is done once its measure rose above the lowest it had been since the match
// began, whether or not it was shown yet.
extern bool HintDone[HintCount];
extern int HintLowest[HintCount];

// Once a frame, after the input and before the tick: a single-player match that has just
// begun counts and takes up the hints, a victory ends them, and a step done leaves.
void UpdateHints();
// In the lobby before the player's very first single-player match: the place to tell
// him that the defaults, eleven computer seats, are a hard first match.
bool FirstMatchAhead();
// The first step not done, HintCount when none is left.
uint8_t HintStep();
// The line to show over the world view now, else nullptr. A step that needs a Tick,
// with none left, points to the Tick button instead.
const char* HintLine();
