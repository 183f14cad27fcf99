// The server's spectators.
#include "net/audience.h"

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
        free = TSpectator{session, host, port, name, 0, 0};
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

void SpectatorTick() {
  for (TSpectator& w : Spectators) {
    if (w.Session == 0) continue;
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
  for (TSpectator& w : Spectators) w = TSpectator{};
  for (TSpectator& w : Spectators) w.Name.reserve(PlayerNameLength);  // so that admitting one never allocates
}
