// The impairing relay: plain POSIX sockets, so that it owns its descriptors and can
// wait on all of them at once.
#include "proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>

TImpairment ProxyWays[2] = {};
uint32_t ProxyPortEvery = 0;
TProxyCounts ProxyCounts[2] = {};
uint32_t ProxyPortChanges = 0;
uint32_t ProxyLongestLoss[2] = {};

namespace {

// One direction of one flow: its own generator, so that the fate of a flow's n-th
// datagram does not hang on how the flows' datagrams interleave.
struct TWayState {
  std::mt19937 Random;
  bool Bad;                        // the burst channel's state
  uint32_t SpellFrom, SpellUntil;  // the spell under way or next
  bool SpellDrawn;
  uint32_t Taken;     // datagrams taken in, numbering them
  uint32_t LastSent;  // the highest number sent on, plus one
};

struct TFlow {
  sockaddr_in Client;     // the machine's own address and port
  int Upstream;           // the socket its datagrams reach the server from
  int Left;               // the one it had before, or -1: what the server sends there is lost
  uint32_t Since;         // when it took that socket
  bool Heard[2];          // by way: the relay let a datagram of this flow pass that way...
  uint32_t LastHeard[2];  // ...taken in at this time
  TWayState Ways[2];
};

struct THeld {
  bool Used;
  uint32_t Due;
  uint32_t Order;   // arrival order over the whole relay, for equal due times
  uint32_t Number;  // the flow's own number of the datagram in its direction
  bool Twin;        // a copy of it is held too; whichever goes first is the original
  bool IsCopy;
  uint8_t Flow;
  uint8_t Way;
  uint16_t Length;
  uint8_t Bytes[ProxyDatagramSize];
};

int Front = -1;
sockaddr_in Server;
uint32_t Seed = 0;
uint32_t CutFrom = 0, CutUntil = 0;
uint32_t Arrivals = 0;
uint32_t Clock = 0;  // the last `now` pumped
TFlow Flows[ProxyFlowLimit];
int FlowCount = 0;
THeld Held[ProxyHeldLimit];
int Due[ProxyHeldLimit];  // the held entries being sent on in one pump

// Earlier on a clock that may wrap: a before b.
bool Before(uint32_t a, uint32_t b) { return int32_t(a - b) < 0; }

// The house's way of drawing: 0..n-1, and a chance in [0, 1).
uint32_t Draw(std::mt19937& r, uint32_t n) { return uint32_t((uint64_t(r()) * n) >> 32); }
double Chance(std::mt19937& r) { return r() / 4294967296.0; }

// A relay socket: non-blocking, with room for the bursts of twelve machines.
int OpenSocket() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return -1;
  const int bytes = 4 << 20;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;  // the system chooses
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

uint16_t BoundPort(int fd) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) return 0;
  return a.sin_port;
}

bool InCut(uint32_t t) { return !Before(t, CutFrom) && Before(t, CutUntil); }

// Whether the impairment loses the datagram the flow's direction takes in at `now`.
bool Lost(const TImpairment& m, TWayState& w, uint32_t now) {
  if (m.Loss <= 0) return false;
  if (m.Spell > 0) {
    // Spells end to end with gaps between them: a gap averages Spell * (1 - Loss) / Loss,
    // so that the spells take the share Loss of the time.
    const double gap = m.Loss >= 1 ? 0 : m.Spell * (1 - m.Loss) / m.Loss;
    if (!w.SpellDrawn) {
      w.SpellFrom = now + Draw(w.Random, uint32_t(2 * gap) + 1);
      w.SpellUntil = w.SpellFrom + m.Spell;
      w.SpellDrawn = true;
    }
    while (!Before(now, w.SpellUntil)) {
      w.SpellFrom = w.SpellUntil + Draw(w.Random, uint32_t(2 * gap) + 1);
      w.SpellUntil = w.SpellFrom + m.Spell;
    }
    return !Before(now, w.SpellFrom);
  }
  if (m.Burst > 0) {
    // A bad state that lasts Burst datagrams on average, entered so often that it
    // holds the share Loss of them.
    const double leave = 1 / std::max(1.0, m.Burst);
    const double enter = m.Loss >= 1 ? 1 : m.Loss * leave / (1 - m.Loss);
    w.Bad = w.Bad ? Chance(w.Random) >= leave : Chance(w.Random) < enter;
    return w.Bad;
  }
  return Chance(w.Random) < m.Loss;
}

uint32_t HoldFor(const TImpairment& m, TWayState& w) {
  int64_t d = int64_t(m.Delay) - m.Jitter + Draw(w.Random, 2 * m.Jitter + 1);
  if (m.Reorder > 0 && Chance(w.Random) < m.Reorder) d += m.ReorderHold;
  return uint32_t(std::max<int64_t>(d, 0));
}

void Hold(int flow, int way, uint32_t number, bool twin, uint32_t due, const uint8_t* bytes, int length) {
  for (THeld& h : Held) {
    if (h.Used) continue;
    h.Used = true;
    h.Due = due;
    h.Order = Arrivals++;
    h.Number = number;
    h.Twin = twin;
    h.IsCopy = false;
    h.Flow = uint8_t(flow);
    h.Way = uint8_t(way);
    h.Length = uint16_t(length);
    std::memcpy(h.Bytes, bytes, size_t(length));
    return;
  }
  ProxyCounts[way].Overflow += 1;
}

// A datagram the flow's direction took in: lost, or held once or twice.
void Take(int flow, int way, const uint8_t* bytes, int length, uint32_t now) {
  TProxyCounts& c = ProxyCounts[way];
  TWayState& w = Flows[flow].Ways[way];
  const TImpairment& m = ProxyWays[way];
  c.In += 1;
  const uint32_t number = w.Taken++;
  if (length > ProxyDatagramSize) {
    c.Overflow += 1;
    return;
  }
  // Every draw is made whatever the outcome, so that a cut changes no later fate.
  const bool lost = Lost(m, w, now);
  const bool copied = m.Copy > 0 && Chance(w.Random) < m.Copy;
  const uint32_t first = HoldFor(m, w);
  const uint32_t second = copied ? HoldFor(m, w) + m.CopyLate : 0;
  TFlow& f = Flows[flow];
  if (lost || InCut(now)) {
    c.Dropped += 1;
    if (f.Heard[way]) ProxyLongestLoss[way] = std::max(ProxyLongestLoss[way], now - f.LastHeard[way]);
    return;
  }
  f.Heard[way] = true, f.LastHeard[way] = now;
  Hold(flow, way, number, copied, now + first, bytes, length);
  if (copied) {
    c.Copied += 1;
    Hold(flow, way, number, true, now + second, bytes, length);
  }
}

int FindFlow(const sockaddr_in& from, uint32_t now) {
  for (int f = 0; f < FlowCount; ++f)
    if (Flows[f].Client.sin_addr.s_addr == from.sin_addr.s_addr && Flows[f].Client.sin_port == from.sin_port) return f;
  if (FlowCount == ProxyFlowLimit) return -1;
  const int up = OpenSocket();
  if (up < 0) return -1;
  TFlow& f = Flows[FlowCount];
  f = TFlow{from, up, -1, now, {}, {}, {}};
  for (int way = 0; way < 2; ++way) {
    std::seed_seq seeds{Seed, uint32_t(FlowCount), uint32_t(way)};
    f.Ways[way].Random.seed(seeds);
  }
  return FlowCount++;
}

void Send(const THeld& h) {
  TFlow& f = Flows[h.Flow];
  TProxyCounts& c = ProxyCounts[h.Way];
  if (InCut(Clock)) {
    c.Dropped += 1;
    return;
  }
  TWayState& w = f.Ways[h.Way];
  if (h.Twin)  // the one still held is the copy
    for (THeld& t : Held)
      if (t.Used && &t != &h && t.Flow == h.Flow && t.Way == h.Way && t.Number == h.Number)
        t.IsCopy = true, t.Twin = false;
  if (!h.IsCopy) {
    if (h.Number + 1 < w.LastSent) c.Reordered += 1;
    w.LastSent = std::max(w.LastSent, h.Number + 1);
  }
  if (h.Way == ProxyToServer) {
    sendto(f.Upstream, h.Bytes, h.Length, 0, reinterpret_cast<const sockaddr*>(&Server), sizeof Server);
  } else {
    sendto(Front, h.Bytes, h.Length, 0, reinterpret_cast<const sockaddr*>(&f.Client), sizeof f.Client);
  }
  c.Passed += 1;
}

uint8_t Buffer[ProxyDatagramSize + 1];  // one more, to tell a datagram too large

void Drain(int fd, int flow, uint32_t now) {
  for (int n = 0; n < 4096; ++n) {
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t length = recvfrom(fd, Buffer, sizeof Buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (length < 0) return;
    if (flow < 0) {
      const int f = FindFlow(from, now);
      if (f < 0)
        ProxyCounts[ProxyToServer].Overflow += 1;
      else
        Take(f, ProxyToServer, Buffer, int(length), now);
    } else if (from.sin_addr.s_addr == Server.sin_addr.s_addr && from.sin_port == Server.sin_port) {
      Take(flow, ProxyToClient, Buffer, int(length), now);
    }
  }
}

// A router gives the flow a new port. The port it left stays open until the next change,
// so that what the server still sends there is counted as lost.
void MovePort(TFlow& f, uint32_t now) {
  const int moved = OpenSocket();  // opened before the old one closes, so that the port differs
  if (moved < 0) return;
  if (f.Left >= 0) close(f.Left);
  f.Left = f.Upstream;
  f.Upstream = moved;
  f.Since = now;
  ProxyPortChanges += 1;
}

void DrainLeft(TFlow& f) {
  while (f.Left >= 0 && recv(f.Left, Buffer, sizeof Buffer, 0) >= 0) ProxyCounts[ProxyToClient].Stale += 1;
}

}  // namespace

bool ProxyOpen(uint16_t serverPort, uint32_t seed) {
  ProxyClose();
  Front = OpenSocket();
  if (Front < 0) return false;
  Server = sockaddr_in{};
  Server.sin_family = AF_INET;
  Server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  Server.sin_port = serverPort;
  Seed = seed;
  for (TProxyCounts& c : ProxyCounts) c = TProxyCounts{};
  ProxyPortChanges = 0;
  ProxyLongestLoss[ProxyToServer] = ProxyLongestLoss[ProxyToClient] = 0;
  CutFrom = CutUntil = 0;
  Arrivals = 0;
  return true;
}

uint16_t ProxyPort() { return BoundPort(Front); }

void ProxyCut(uint32_t from, uint32_t until) {
  CutFrom = from;
  CutUntil = until;
}

void ProxyPump(uint32_t now) {
  if (Front < 0) return;
  Clock = now;
  Drain(Front, -1, now);
  for (int f = 0; f < FlowCount; ++f) {
    Drain(Flows[f].Upstream, f, now);
    DrainLeft(Flows[f]);
    if (ProxyPortEvery > 0 && now - Flows[f].Since >= ProxyPortEvery) MovePort(Flows[f], now);
  }
  int due = 0;
  for (int i = 0; i < ProxyHeldLimit; ++i)
    if (Held[i].Used && !Before(now, Held[i].Due)) Due[due++] = i;
  std::sort(Due, Due + due, [](int a, int b) {
    return Held[a].Due != Held[b].Due ? Before(Held[a].Due, Held[b].Due) : Before(Held[a].Order, Held[b].Order);
  });
  for (int i = 0; i < due; ++i) {
    Send(Held[Due[i]]);
    Held[Due[i]].Used = false;
  }
}

bool ProxyWait(int ms) {
  pollfd fds[ProxyFlowLimit + 1];
  int n = 0;
  if (Front >= 0) fds[n++] = pollfd{Front, POLLIN, 0};
  for (int f = 0; f < FlowCount; ++f) fds[n++] = pollfd{Flows[f].Upstream, POLLIN, 0};
  return poll(fds, nfds_t(n), ms) > 0;
}

uint16_t ProxyFlowPort(int flow) { return flow >= 0 && flow < FlowCount ? BoundPort(Flows[flow].Upstream) : 0; }

void ProxyClose() {
  if (Front >= 0) close(Front);
  Front = -1;
  for (int f = 0; f < FlowCount; ++f) {
    close(Flows[f].Upstream);
    if (Flows[f].Left >= 0) close(Flows[f].Left);
  }
  FlowCount = 0;
  for (THeld& h : Held) h.Used = false;
}
