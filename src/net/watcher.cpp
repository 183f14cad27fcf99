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
bool CopyWatchedReplays = false;
TReplayCopy ReplayCopy;

namespace {

bool WatchSent = false;  // a watch request has gone out on this connection
TSeatEntry SeatEntries[MaxSeat + 1];
TUnitRecord Records[256];
uint16_t Cursor = 0;  // where the sweep of the last state taken ended
// The copy's asks: every offset below Asked has been asked for since the last round began.
uint32_t Asked = 0;
int16_t AskQuiet = 0;   // ticks since the last part taken or the last round of asks
bool CaughtUp = false;  // the last part ended where the server's file did: wait before asking again
uint8_t PartIn[ReplayPartBytes];

void SendWatch() {
  NetResetCursor();
  NetPutByte(MsgWatch);
  NetPutLong(OwnSession());
  NetPutByte(SessionVersion);
  NetPutString(PlayerName);
  NetSend(ServerHost, ServerPortNet);
  WatchSent = true;
}

void ResetCopy() {
  ReplayCopy.Key = ReplayCopy.Next = ReplayCopy.Whole = 0;
  ReplayCopy.Done = ReplayCopy.Unrecorded = false;
  Asked = 0;
  AskQuiet = 0;
  CaughtUp = false;
}

// The match shown ends; a view of the whole map stays lit through the lobby and into the next.
void EndWatchedMatch() {
  ResetMatch();
  MatchRunning = false;
  Cursor = 0;
  // The next match may be recorded: its key is asked for at once.
  ReplayCopy.Unrecorded = CaughtUp = false;
  Asked = ReplayCopy.Next;
  AskQuiet = 0;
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

void SendAsk(uint32_t offset) {
  NetResetCursor();
  NetPutByte(MsgReplayAsk);
  NetPutLong(OwnSession());
  NetPutLong(ReplayCopy.Key);
  NetPutLong(offset);
  NetSend(ServerHost, ServerPortNet);
}

// The server's file ended here when it sent the part.
void CatchUp() {
  ReplayCopy.Whole = ReplayCopy.Next;
  CaughtUp = true;
  Asked = ReplayCopy.Next;
}

void TakePart() {
  TReplayCopy& c = ReplayCopy;
  const uint32_t key = NetGetLong();
  const uint32_t offset = NetGetLong();
  const uint8_t flags = NetGetByte();
  const uint16_t count = NetGetWord();
  if (count > ReplayPartBytes || (flags & ~(ReplayComplete | ReplayUnrecorded)) != 0) return;
  for (uint16_t i = 0; i < count; ++i) PartIn[i] = NetGetByte();
  if (!NetReadExactly() || !CopyWatchedReplays) return;
  if ((flags & ReplayUnrecorded) != 0) {
    if (key != 0 || offset != 0 || count != 0 || flags != ReplayUnrecorded) return;
    if (c.Key != 0 && !c.Done) c.Done = c.Ended = true;  // the server no longer has the file copied
    if (MatchRunning && !c.Unrecorded) c.NoReplay = true;
    c.Unrecorded = MatchRunning;
    return;
  }
  if (key == 0) return;
  // Another key: the copy under way ends at its whole records first, in a tick of its
  // own, and the next copy begins at the first byte of the server's file.
  if (key != c.Key) {
    if (c.Begun || c.Ended || c.TakenSize > 0 || offset != 0) return;
    if (c.Key != 0 && !c.Done) {
      c.Done = c.Ended = true;
      return;
    }
    ResetCopy();
    c.Key = key;
    c.Begun = true;
    return;  // what it carries is asked for again with the key
  }
  if (c.Done || offset != c.Next) return;
  if (c.Next + count > MostReplayCopy) {
    c.Whole = 0;
    c.Done = c.Ended = true;
    return;
  }
  if (c.TakenSize + count > int(sizeof c.Taken)) return;  // more than a tick's share: it comes again
  std::memcpy(c.Taken + c.TakenSize, PartIn, count);
  c.TakenSize += count;
  c.Next += count;
  AskQuiet = 0;
  if (count == ReplayPartBytes) return;
  CatchUp();
  if ((flags & ReplayComplete) != 0) c.Done = c.Ended = true;
}

// While a match runs, or a copy begun is not yet whole: the next parts, a few in flight.
void AskReplay() {
  const TReplayCopy& c = ReplayCopy;
  if (!CopyWatchedReplays || !WatchAdmitted || (MatchRunning ? c.Unrecorded : (c.Key == 0 || c.Done))) return;
  AskQuiet += 1;
  if (AskQuiet >= ReplayAskTicks) {
    AskQuiet = 0;
    CaughtUp = false;
    Asked = c.Next;  // whatever was lost is asked for again
  }
  if (CaughtUp) return;
  // A machine without a key, or with a copy done, only asks whether the server has a new one.
  const uint32_t window = (c.Key == 0 || c.Done) ? 1 : ReplayPartsPerTick * ReplayPartBytes;
  for (; Asked < c.Next + window; Asked += ReplayPartBytes) SendAsk(Asked);
}

}  // namespace

void ResetWatcher() {
  WatchAdmitted = WatchSent = false;
  WatchRefusal.clear();
  Cursor = 0;
  ResetCopy();
}

void WatcherTick() {
  if (ServerSilence < SilenceLimit) ServerSilence += 1;
  ReplayCopy.Begun = ReplayCopy.Ended = ReplayCopy.NoReplay = false;
  ReplayCopy.TakenSize = 0;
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
      case MsgReplayPart: TakePart(); break;
      default: break;  // a player's messages are not for a spectator
    }
  }
  // The request is the keep-alive too: the first goes out at once.
  if (Phase30 == SyncPhase || !WatchSent) SendWatch();
  AskReplay();
}
