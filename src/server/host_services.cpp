// The dedicated server's versions of the simulation's outward calls: no sound, no
// minimap, only the server's side of the network, and every match recorded.
#include "core/services.h"

#include "core/inputs.h"
#include "net/audience.h"
#include "net/server.h"
#include "net/session.h"
#include "replay/record.h"

void PlaySound(TSound, uint16_t) {}

void MinimapMark(uint16_t) {}

void ClientNetworkStep() {}  // a dedicated server is never a client

// The spectators copy the recorder's file as far as it stands before this tick.
void ServerNetworkStep() {
  if (!ServerOpen) return;
  ServeRecording(RecordingPath, RecordingFlushed);
  ServerTick();
}

void SendCommand(int16_t, int16_t, int16_t, int16_t, uint8_t) {}

void TakeInput(const TInput& input) { RecordMatchInput(input); }
