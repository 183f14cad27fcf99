// Recording versions of the simulation's outward calls.
#include "headless/services.h"

TSoundRequest SoundLog[SoundLogSize];
uint32_t SoundRequests = 0;
uint32_t MinimapMarks = 0;

void PlaySound(TSound sound, uint16_t unit) {
  if (SoundRequests < SoundLogSize) SoundLog[SoundRequests] = TSoundRequest{sound, unit};
  ++SoundRequests;
}

void MinimapMark(uint16_t) { ++MinimapMarks; }

void ClearServiceLog() {
  SoundRequests = 0;
  MinimapMarks = 0;
}
