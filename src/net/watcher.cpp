// A spectator's side of a live match.
#include "net/watcher.h"

#include <cstring>

#include "core/setup.h"
#include "core/state.h"
#include "net/audience.h"
#include "net/client.h"
#include "net/codec.h"
#include "net/session.h"
#include "net/transport.h"

bool WatchAdmitted = false;
std::string WatchRefusal;

namespace {

bool WatchSent = false;  // a watch request has gone out on this connection
TSeatEntry SeatEntries[MaxSeat + 1];
TUnitRecord Records[256];
uint16_t Cursor = 0;  // where the sweep of the last state taken ended

void SendWatch() {
  NetResetCursor();
  NetPutByte(MsgWatch);
  NetPutLong(OwnSession());
  NetPutByte(SessionVersion);
  NetPutString(PlayerName);
  NetSend(ServerHost, ServerPortNet);
  WatchSent = true;
}

// The match shown ends; a view of the whole map stays lit through the lobby and into the next.
void EndWatchedMatch() {
  ResetMatch();
  MatchRunning = false;
  Cursor = 0;
  if (!FogEnabled) std::memset(Fog, 2, sizeof Fog);
}

void TakeAdmission() {
  if (!NetGetSeats(SeatEntries)) return;
  const uint8_t mode = NetGetByte();
  const bool running = NetGetBool();
  if (!NetReadExactly() || mode > ModeCoop) return;
  TakeSeats(SeatEntries);
  GameMode = mode;
  WatchAdmitted = true;
  WatchRefusal.clear();
  if (running)
    MatchRunning = true;
  else if (MatchRunning)
    EndWatchedMatch();
}

void TakeRefusal() {
  const std::string reason = NetGetString();
  if (!NetReadExactly()) return;
  WatchAdmitted = false;
  WatchRefusal = reason;
}

void TakeWatchState() {
  uint8_t levels[MaxSeat + 1];
  for (uint8_t& level : levels) level = NetGetByte();
  const uint8_t k = NetGetByte();
  const uint16_t cursor = NetGetWord();
  for (int i = 0; i < k; ++i) Records[i] = NetGetUnit(NoReceiver);
  const uint32_t time = NetGetLong();
  const uint8_t pausedBy = NetGetByte();
  uint32_t energy[MaxSeat + 1];
  for (uint32_t& e : energy) e = NetGetLong();
  if (!NetReadExactly() || pausedBy > MaxSeat || k == 0) return;
  for (int i = 0; i < k; ++i)
    if (!ValidRecord(Records[i])) return;
  if (!MatchRunning) return;
  // As a player's client does: an overtaken message is old news, a clock far behind is a
  // new match whose start this machine missed, and through a pause the sweep tells.
  if (time < MatchTime && MatchTime - time <= uint32_t(SilenceLimit)) return;
  if (time < MatchTime) {
    EndWatchedMatch();
    MatchRunning = true;
  }
  if (time == MatchTime && SweepDistance(Cursor, cursor) > MaxUnits / 2) return;
  UpdateInterval = int16_t(SpectatorStateTicks * (MaxUnits / k));
  Cursor = cursor;
  for (int i = 0; i < k; ++i) {
    Cursor = NetNextSlot(Cursor);
    ApplyRecord(Cursor, Records[i]);
  }
  for (uint8_t p = 0; p <= MaxSeat; ++p) Players[p].Level = levels[p], Players[p].Energy = energy[p];
  MatchTime = time;
  PausedBy = pausedBy;
}

}  // namespace

void ResetWatcher() {
  WatchAdmitted = WatchSent = false;
  WatchRefusal.clear();
  Cursor = 0;
}

void WatcherTick() {
  if (ServerSilence < SilenceLimit) ServerSilence += 1;
  for (int i = 0; i < MaxDatagramsPerTick && NetReceive() > 0; ++i) {
    if (NetSenderHost() != ServerHost || NetSenderPort() != ServerPortNet) continue;
    ServerSilence = 0;
    switch (NetGetByte()) {
      case MsgAdmitted: TakeAdmission(); break;
      case MsgNotAdmitted: TakeRefusal(); break;
      case MsgWatchState: TakeWatchState(); break;
      case MsgStopped:
        if (NetReadExactly() && MatchRunning) EndWatchedMatch();
        break;
      default: break;  // a player's messages are not for a spectator
    }
  }
  // The request is the keep-alive too: the first goes out at once.
  if (Phase30 == SyncPhase || !WatchSent) SendWatch();
}
