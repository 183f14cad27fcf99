// Headless stand-ins for the simulation's outward calls: nothing is played or drawn,
// every request is recorded so that tests and tools can see what was asked.
#pragma once

#include "core/services.h"

struct TSoundRequest {
  TSound Sound;
  uint16_t Unit;
};

constexpr int SoundLogSize = 256;
// The first SoundLogSize requests since the last clear; SoundRequests counts them all.
extern TSoundRequest SoundLog[SoundLogSize];
extern uint32_t SoundRequests;
extern uint32_t MinimapMarks;

// No network here: the steps are counted and the last order a client sent is kept.
struct TCommandRequest {
  int16_t X1, Y1, X2, Y2;
  uint8_t Code;
};
extern uint32_t ClientSteps, ServerSteps;
extern uint32_t CommandsSent;
extern TCommandRequest LastCommand;

void ClearServiceLog();
