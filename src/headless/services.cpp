// Recording versions of the simulation's outward calls.
#include "headless/services.h"

#include "replay/record.h"

// Answers the simulation's outward calls by counting them and keeping the request data in globals
// that tests read, with the totals running on until ClearServiceLog zeroes them.
TSoundRequest SoundLog[SoundLogSize];
uint32_t SoundRequests = 0;
uint32_t MinimapMarks = 0;
uint32_t ClientSteps = 0, ServerSteps = 0;
uint32_t CommandsSent = 0;
TCommandRequest LastCommand{};

void PlaySound(TSound sound, uint16_t unit) {
  if (SoundRequests < SoundLogSize) SoundLog[SoundRequests] = TSoundRequest{sound, unit};
  ++SoundRequests;
}

void MinimapMark(uint16_t) { ++MinimapMarks; }

void ClientNetworkStep() { ++ClientSteps; }

void ServerNetworkStep() { ++ServerSteps; }

void SendCommand(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t code) {
  LastCommand = TCommandRequest{x1, y1, x2, y2, code};
  ++CommandsSent;
}

// SoundLog itself is not wiped, so after a clear its entries from SoundRequests upward still hold
// older requests.
void ClearServiceLog() {
  SoundRequests = 0;
  MinimapMarks = 0;
  ClientSteps = ServerSteps = 0;
  CommandsSent = 0;
  LastCommand = TCommandRequest{};
}

// Recorded only when a test or tool has opened a replay.
void TakeInput(const TInput& input) { RecordInput(input); }
