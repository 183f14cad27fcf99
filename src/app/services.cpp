// The game's versions of the simulation's outward calls.
#include "core/services.h"

#include <SDL_gfxPrimitives.h>

#include "app/watch.h"
#include "core/inputs.h"
#include "core/state.h"
#include "net/audience.h"
#include "net/client.h"
#include "net/server.h"
#include "net/session.h"
#include "net/watcher.h"
#include "platform/sound.h"
#include "render/screen.h"
#include "replay/record.h"
#include "replay/seek.h"

// A replay played out of sight (a seek) is neither heard nor marked.
void PlaySound(TSound sound, uint16_t unit) {
  if (!ReplaySeeking) PlayChunk(SoundChunk(sound), unit);
}

void MinimapMark(uint16_t unit) {
  if (unit == 0 || unit > MaxUnits || !MinimapSurface || ReplaySeeking) return;
  const TUnit& u = Units[unit];
  if (u.Kind < KindTick || u.Kind > KindGenerator || u.Owner > MaxSeat) return;
  int16_t size = MiniSize[u.Kind];
  uint32_t color = Players[u.Owner].Color;
  // Factories are filled squares, so a base stands out from the units around it.
  if (u.Kind == KindFactory)
    boxColor(MinimapSurface, u.MiniX, u.MiniY, int16_t(u.MiniX + size), int16_t(u.MiniY + size), color);
  else
    rectangleColor(MinimapSurface, u.MiniX, u.MiniY, int16_t(u.MiniX + size), int16_t(u.MiniY + size), color);
}

// The network steps run only while the lobby has the endpoint open.
void ClientNetworkStep() {
  if (!ClientConnected) return;
  if (ClientWatching) {
    WatcherTick();
    KeepWatchedReplay();
  } else
    ClientTick();
}

// The spectators copy the recorder's file as far as it stands before this tick.
void ServerNetworkStep() {
  if (!ServerOpen) return;
  ServeRecording(RecordingPath, RecordingFlushed);
  ServerTick();
}

void SendCommand(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t code) { SendOrder(x1, y1, x2, y2, code); }

void TakeInput(const TInput& input) { RecordMatchInput(input); }
