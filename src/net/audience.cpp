// The server's spectators.
#include "net/audience.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "core/state.h"
#include "net/codec.h"
#include "net/seats.h"
#include "net/session.h"
#include "net/transport.h"

TSpectator Spectators[MostSpectators];

namespace {

// Records a spectator's state carries: a player's default batch, every fourth tick, so
// that the whole table reaches it in about two thirds of a second.
constexpr uint8_t SpectatorBatch = DefaultUnitsPerUpdate;

// The recording served: read with a handle of its own, the recorder's being the writer's.
struct TServed {
  std::FILE* File;   // null while nothing is served
  std::string Path;  // the recorder's file, as last reported
  uint32_t Key;      // never 0 while served
  uint32_t Size;     // bytes flushed, which alone are sent
  bool Complete;     // the recorder has closed it
};
TServed Served;
uint8_t PartBytes[ReplayPartBytes];

void StopServing() {
  if (Served.File) std::fclose(Served.File);
  Served.File = nullptr;
  Served.Path.clear();
  Served.Complete = false;
}

uint32_t Draw() { return std::random_device()(); }

// The key of the recording as spectator w is told it, and as its asks must carry it.
uint32_t KeyFor(const TSpectator& w) { return Served.Key ^ w.Mask; }

// Random, so that a spectator never takes a file for the one it copied before, and never
// 0 as any spectator admitted is told it.
uint32_t NewKey(uint32_t last) {
  for (;;) {
    const uint32_t key = Draw();
    bool zero = key == 0;
    for (const TSpectator& w : Spectators) zero = zero || (w.Session != 0 && key == w.Mask);
    if (!zero && key != last) return key;
  }
}

// A new spectator's mask, which makes none of the keys it is told 0.
uint32_t NewMask() {
  uint32_t mask = Draw();
  while (Served.File && mask == Served.Key) mask = Draw();
  return mask;
}

void SendPart(const TSpectator& w, uint32_t key, uint32_t offset, uint8_t flags, uint16_t count) {
  NetResetCursor();
  NetPutByte(MsgReplayPart);
  NetPutLong(key);
  NetPutLong(offset);
  NetPutByte(flags);
  NetPutWord(count);
  for (uint16_t i = 0; i < count; ++i) NetPutByte(PartBytes[i]);
  NetSend(w.Host, w.Port);
}

// The bytes from `offset`, none beyond those flushed; nothing for an offset past them.
void SendBytes(const TSpectator& w, uint32_t offset) {
  if (offset > Served.Size) return;
  const uint16_t count = uint16_t(std::min<uint32_t>(ReplayPartBytes, Served.Size - offset));
  if (count > 0 &&
      (std::fseek(Served.File, long(offset), SEEK_SET) != 0 || std::fread(PartBytes, 1, count, Served.File) != count))
    return;
  SendPart(w, KeyFor(w), offset, Served.Complete ? ReplayComplete : 0, count);
}

TSpectator* FindSpectator(uint32_t session) {
  for (TSpectator& w : Spectators)
    if (w.Session != 0 && w.Session == session) return &w;
  return nullptr;
}

void SendAdmitted(const TSpectator& w) {
  NetResetCursor();
  NetPutByte(MsgAdmitted);
  NetPutSeats();
  NetPutByte(GameMode);
  NetPutBool(MatchRunning);
  NetSend(w.Host, w.Port);
}

void SendRefusal(uint32_t host, uint16_t port) {
  NetResetCursor();
  NetPutByte(MsgNotAdmitted);
  NetPutString(SpectatorLimit == 0 ? std::string("The server admits no spectators")
                                   : "The server admits no more spectators (" + std::to_string(SpectatorLimit) + ")");
  NetSend(host, port);
}

void SendWatchState(TSpectator& w) {
  NetResetCursor();
  NetPutByte(MsgWatchState);
  for (const TPlayer& p : Players) NetPutByte(p.Level);
  NetPutByte(SpectatorBatch);
  NetPutWord(w.Cursor);
  for (int k = 0; k < SpectatorBatch; ++k) {
    w.Cursor = NetNextSlot(w.Cursor);
    NetPutUnit(Units[w.Cursor], NoReceiver);
  }
  NetPutLong(MatchTime);
  NetPutByte(PausedBy);
  for (const TPlayer& p : Players) NetPutLong(p.Energy);
  NetSend(w.Host, w.Port);
}

}  // namespace

uint8_t SpectatorCount() {
  uint8_t n = 0;
  for (const TSpectator& w : Spectators)
    if (w.Session != 0) n += 1;
  return n;
}

bool Watching(uint32_t session) { return session != 0 && FindSpectator(session) != nullptr; }

void EndWatch(uint32_t session) {
  if (TSpectator* w = FindSpectator(session)) w->Session = 0;
}

void TakeWatch(uint32_t host, uint16_t port) {
  const uint32_t session = NetGetLong();
  const uint8_t version = NetGetByte();
  const std::string name = NetGetString().substr(0, PlayerNameLength);
  if (!NetReadExactly() || session == 0 || version != SessionVersion) return;
  TSpectator* w = FindSpectator(session);
  if (w == nullptr && SpectatorCount() < SpectatorLimit)
    for (TSpectator& free : Spectators)
      if (free.Session == 0) {
        free = TSpectator{session, host, port, name, 0, 0, 0, NewMask()};
        w = &free;
        break;
      }
  if (w != nullptr) w->Host = host, w->Port = port, w->Name = name, w->Silence = 0;
  if (!AnswerDue(host, port)) return;
  NoteAnswer(host, port);
  if (w != nullptr)
    SendAdmitted(*w);
  else
    SendRefusal(host, port);
}

void ServeRecording(const std::string& path, uint32_t flushed) {
  if (path.empty()) {
    if (Served.File && !Served.Complete) Served.Complete = true, Served.Size = flushed;
    return;
  }
  if (path == Served.Path && !Served.Complete) {
    Served.Size = flushed;
    return;
  }
  StopServing();
  Served.Path = path;  // tried once: a file that cannot be read is served as none
  Served.File = std::fopen(path.c_str(), "rb");
  if (!Served.File) return;
  std::setvbuf(Served.File, nullptr, _IONBF, 0);  // each read sees the file as it is now
  Served.Key = NewKey(Served.Key);
  Served.Size = flushed;
}

void TakeReplayAsk(uint32_t host, uint16_t port) {
  const uint32_t session = NetGetLong();
  const uint32_t key = NetGetLong();
  const uint32_t offset = NetGetLong();
  if (!NetReadExactly()) return;
  TSpectator* w = FindSpectator(session);
  if (w == nullptr || w->Host != host || w->Port != port || w->Parts >= ReplayPartsPerTick) return;
  w->Parts += 1;
  if (Served.File && key == KeyFor(*w))
    SendBytes(*w, offset);
  else if (Served.File && !Served.Complete)
    SendPart(*w, KeyFor(*w), 0, 0, 0);  // no bytes: the key of the match recorded now, to copy from its start
  else
    SendPart(*w, 0, 0, ReplayUnrecorded, 0);
}

void SpectatorTick() {
  for (TSpectator& w : Spectators) {
    if (w.Session == 0) continue;
    w.Parts = 0;
    w.Silence += 1;
    if (w.Silence >= SilenceLimit) w.Session = 0;
  }
  if (!MatchRunning || ServerClock % SpectatorStateTicks != 0) return;
  for (TSpectator& w : Spectators)
    if (w.Session != 0) SendWatchState(w);
}

void TellSpectatorsStart() {
  for (const TSpectator& w : Spectators)
    if (w.Session != 0) {
      SendAdmitted(w);
      NoteAnswer(w.Host, w.Port);
    }
}

void TellSpectatorsStopped() {
  for (const TSpectator& w : Spectators)
    if (w.Session != 0) {
      NetResetCursor();
      NetPutByte(MsgStopped);
      NetSend(w.Host, w.Port);
    }
}

void ForgetSpectators() {
  StopServing();
  for (TSpectator& w : Spectators) w = TSpectator{};
  for (TSpectator& w : Spectators) w.Name.reserve(PlayerNameLength);  // so that admitting one never allocates
}
