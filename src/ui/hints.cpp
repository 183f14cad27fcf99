// The first-match hints.
#include "ui/hints.h"

#include "core/orders.h"
#include "core/state.h"
#include "platform/settings.h"

bool HintsOn = false;
bool HintMatchSeen = false;
bool HintDone[HintCount];
int HintLowest[HintCount];

namespace {

const TPlayer& Me() { return Players[LocalPlayer]; }

int Selected() {
  const TPlayer& P = Me();
  return P.SelCount[KindTick] + P.SelCount[KindTank] + P.SelCount[KindFactory] + P.SelCount[KindTurel];
}

// The order waits in the seat until the tick; with nothing selected that moves, it
// would move nothing.
int MoveOrdered() {
  const TPlayer& P = Me();
  return (P.Command == CmdMove || P.Command == CmdForcedMove) && P.SelCount[KindTick] + P.SelCount[KindTank] > 0;
}

// The generator beside the base falls to its Ticks by themselves; a second one is the
// player's doing.
int GeneratorsBeyondFirst() { return Me().Count[KindGenerator] > 1 ? Me().Count[KindGenerator] - 1 : 0; }
int Tanks() { return Me().Count[KindTank]; }
int Factories() { return Me().Count[KindFactory]; }
int Level() { return Me().Level; }

struct THint {
  const char* Text;
  int (*Measure)();
  bool NeedsTick;  // a step done by a Tick, which the player may have lost
};

// At most 76 characters, to fit the world view.
constexpr THint Hints[HintCount] = {
    {"Drag with the left button over your units to select them", Selected, false},
    {"Right click on the ground: the selected units go there", MoveOrdered, false},
    {"Send a Tick to a grey generator: at its first blow it is yours", GeneratorsBeyondFirst, true},
    {"Press the Tank button, top right of the panel: your Factory makes a Tank", Tanks, false},
    {"Select one Tick in open ground and press the Factory button: a new Factory", Factories, true},
    {"The LV button buys an upgrade: every unit of yours grows stronger", Level, false},
};
const char NoTickText[] = "No Tick left: the Tick button on the panel makes one at your Factory";

void BeginMatch() {
  HintsOn = HintsWanted && !SingleWon && SinglesPlayed < HintMatches;
  if (SinglesPlayed < 255) SinglesPlayed += 1;
  for (uint8_t i = 0; i < HintCount; ++i) {
    HintDone[i] = false;
    HintLowest[i] = Hints[i].Measure();
  }
}

}  // namespace

void UpdateHints() {
  const bool single = MatchRunning && GameType == GameSingle;
  if (single && !HintMatchSeen) BeginMatch();
  HintMatchSeen = MatchRunning;
  if (!single) {
    HintsOn = false;
    return;
  }
  if (Outcome == 2) SingleWon = true;  // the first victory ends the hints for good
  if (Outcome != 0) HintsOn = false;   // a decided match needs none, and its summary takes the top lines
  if (!HintsOn) return;
  for (uint8_t i = 0; i < HintCount; ++i) {
    if (HintDone[i]) continue;
    const int measure = Hints[i].Measure();
    // The lowest, not the first: a Tank lost meanwhile does not make the next one count
    // for less.
    if (measure > HintLowest[i])
      HintDone[i] = true;
    else
      HintLowest[i] = measure;
  }
}

bool FirstMatchAhead() { return !MatchRunning && GameType == GameSingle && HintsWanted && SinglesPlayed == 0; }

uint8_t HintStep() {
  uint8_t i = 0;
  while (i < HintCount && HintDone[i]) ++i;
  return i;
}

const char* HintLine() {
  const uint8_t step = HintStep();
  if (!HintsOn || !MatchRunning || step >= HintCount) return nullptr;
  return Hints[step].NeedsTick && Me().Count[KindTick] == 0 ? NoTickText : Hints[step].Text;
}
