// The server's memory of machines and seats.
#include "net/seats.h"

#include "core/setup.h"
#include "core/state.h"

// Keeps the server's per-seat memory and the logs of refused and answered machines, and matches
// datagrams to seats through them. ServerTick advances ServerClock and calls RememberSeats before
// it reads datagrams, so the lookups compare against who held each seat as the tick began. A
// sender is first sought among the seats humans hold now, by session or by host and port; failing
// that, a match looks for a lost or held seat to hand to Rejoin, while the lobby checks Refused
// and then calls AssignSeat. Seats count from 1, so a result of 0 means no seat.
TSeatMemory Memory[MaxSeat + 1];
TRefusal Refusals[MaxSeat + 1];
TAnswer Answers[AnswerMemory];
uint32_t ServerClock = 0;

bool RemoteHuman(uint8_t s) { return s != LocalPlayer && Players[s].Controller == ControllerHuman; }

void RememberSeats() {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    TSeatMemory& M = Memory[s];
    if (!MatchRunning || !RemoteHuman(s)) M.BacklogCount = 0;  // the computer plays it, or nobody
    if (!MatchRunning) {
      // Held is cleared only here, between matches. While a match runs, a seat that stops being
      // human keeps its last host, port and name, and that leftover record is what marks it as
      // lost and lets its machine back in.
      M.Held = false;
    } else if (RemoteHuman(s)) {
      M.Held = true;
      M.Host = Players[s].PeerHost;
      M.Port = Players[s].PeerPort;
      M.Name = Players[s].Name;
    }
  }
}

uint8_t FindPeerSeat(uint32_t host, uint16_t port) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    TPlayer& P = Players[s];
    if (RemoteHuman(s) && P.PeerHost == host && P.PeerPort == port) {
      P.Silence = 0;
      return s;
    }
  }
  return 0;
}

uint8_t SessionSeat(uint32_t session, uint32_t host, uint16_t port) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    TPlayer& P = Players[s];
    // The session must not be 0, since version-16 seats store 0 and the first of them would match;
    // ServerTick drops such datagrams beforehand.
    if (!RemoteHuman(s) || Memory[s].Session != session) continue;
    P.PeerHost = host;
    P.PeerPort = port;
    P.Silence = 0;
    return s;
  }
  return 0;
}

uint8_t LostSeat(uint32_t host, uint16_t port) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    const TSeatMemory& M = Memory[s];
    if (s != LocalPlayer && M.Held && !RemoteHuman(s) && M.Session == 0 && M.Host == host && M.Port == port &&
        port != 0)
      return s;
  }
  return 0;
}

uint8_t LostSessionSeat(uint32_t session) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    const TSeatMemory& M = Memory[s];
    if (s != LocalPlayer && M.Held && !RemoteHuman(s) && M.Session == session) return s;
  }
  return 0;
}

uint8_t HeldSeat(uint32_t host, const std::string& name) {
  uint8_t live = 0;
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    const TSeatMemory& M = Memory[s];
    // A stored host of 0, left by HoldForName, matches any host, so there the name alone decides.
    if (s == LocalPlayer || !M.Held || (M.Host != host && M.Host != 0) || M.Name != name) continue;
    if (!RemoteHuman(s)) return s;
    // A silent but still held seat is only noted, because a later seat in the loop may be a lost
    // one, which goes first.
    if (live == 0 && Players[s].Silence >= TakeOverSilence) live = s;
  }
  return live;
}

bool AnswerDue(const TAnswer (&log)[AnswerMemory], uint32_t host, uint16_t port, uint32_t ticks) {
  for (const TAnswer& a : log)
    if (a.At != 0 && a.Host == host && a.Port == port && ServerClock - a.At < ticks && a.InMatch == MatchRunning)
      return false;
  return true;
}
bool AnswerDue(uint32_t host, uint16_t port) { return AnswerDue(Answers, host, port, AnswerTicks); }

void NoteAnswer(TAnswer (&log)[AnswerMemory], uint32_t host, uint16_t port) {
  TAnswer* entry = &log[0];
  for (TAnswer& a : log) {
    if (a.Host == host && a.Port == port) {
      entry = &a;
      break;
    }
    // Free entries have At 0, so they are used up before any noted answer is overwritten.
    if (a.At < entry->At) entry = &a;
  }
  *entry = TAnswer{host, port, ServerClock, MatchRunning};
}
void NoteAnswer(uint32_t host, uint16_t port) { NoteAnswer(Answers, host, port); }

bool Refused(uint32_t host, uint16_t port, const std::string& name, uint32_t session) {
  for (const TRefusal& r : Refusals) {
    const bool same = (r.Host == host && (r.Port == port || r.Name == name)) || (session != 0 && r.Session == session);
    // The signed difference keeps the comparison right when the clock wraps. With Until 3850, the
    // refusal holds at clock 3849 and has ended at 3850.
    if (r.Until != 0 && same && int32_t(r.Until - ServerClock) > 0) return true;
  }
  return false;
}

void HoldForName(uint8_t s, const std::string& name) {
  TSeatMemory& M = Memory[s];
  M.Held = true;
  M.Host = 0;  // no machine has held it since the match was continued
  M.Port = 0;
  M.Name = name;
  Players[s].PeerHost = 0;
  Players[s].PeerPort = 0;
}

void HoldBySession(uint8_t s, uint32_t session) {
  TSeatMemory& M = Memory[s];
  // A returning session keeps LastOrder, so orders it resends after a rejoin are recognised as
  // already taken and not run twice.
  if (M.Session == session) return;
  M.Session = session;
  M.LastOrder = 0;
  M.BacklogCount = 0;
}

void Rejoin(uint8_t s, uint32_t host, uint16_t port, uint32_t session) {
  TPlayer& P = Players[s];
  P.PeerHost = host;
  P.PeerPort = port;
  HoldBySession(s, session);
  // HeldSeat may hand over a seat that is still human, whose controller and name then stay as they
  // are.
  if (P.Controller != ControllerHuman) {
    P.Controller = ControllerHuman;
    SetSeatController(s);
    P.Name = Memory[s].Name;  // a sync names no one; a join names the player again
  }
  P.Silence = 0;
  P.MessagesAcked = 0;  // a restarted game holds no line; its join or sync says what it holds
}

uint8_t AssignSeat(uint32_t host, uint16_t port) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    TPlayer& P = Players[s];
    if (s == LocalPlayer || P.Controller == ControllerHuman) continue;
    P.PeerHost = host;
    P.PeerPort = port;
    P.Controller = ControllerHuman;
    SetSeatController(s);
    P.MessagesAcked = 0;
    P.SyncBatch = 0;
    P.SyncCursor = 0;
    Memory[s].SaidNotReady = false;
    return s;
  }
  return 0;
}

bool SaidNotReady(uint8_t s) { return s >= 1 && s <= MaxSeat && Memory[s].SaidNotReady; }

void RefuseMachine(uint8_t s) {
  if (s < 1 || s > MaxSeat || !RemoteHuman(s)) return;
  const TPlayer& P = Players[s];
  TRefusal* entry = &Refusals[0];
  for (TRefusal& r : Refusals) {
    if (r.Host == P.PeerHost && (r.Port == P.PeerPort || r.Name == P.Name)) {
      entry = &r;
      break;
    }
    if (int32_t(r.Until - ServerClock) < int32_t(entry->Until - ServerClock)) entry = &r;  // the one ending first
  }
  *entry = TRefusal{P.PeerHost, P.PeerPort, P.Name, Memory[s].Session, ServerClock + RefusalTicks};
}

void ForgetSeats() {
  for (TSeatMemory& M : Memory) M = TSeatMemory{};
  for (TRefusal& r : Refusals) r = TRefusal{};
  for (TAnswer& a : Answers) a = TAnswer{};
  ServerClock = 0;
}
