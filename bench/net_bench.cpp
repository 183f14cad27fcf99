// The server's network step in a twelve-seat match with eleven remote machines: the
// step that sends each machine its state, the step that takes in what one tick of a
// flood (150,000 datagrams a second from a machine without a seat) leaves waiting, and
// a match at the game's pace under a flood of 300,000 a second from another process,
// which counts the longest silence of a seat whose machine syncs every 30 ticks.
#include <SDL_net.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/state.h"
#include "core/tick.h"
#include "match.h"
#include "net/codec.h"
#include "net/server.h"
#include "net/session.h"
#include "net/transport.h"

namespace {

struct TMachine {
  UDPsocket Socket;
  UDPpacket* Packet;
};
TMachine Machines[MaxSeat + 1];  // seats 2..12; the server's player holds seat 1
TMachine Flooder;

TMachine OpenMachine() {
  TMachine m{SDLNet_UDP_Open(0), SDLNet_AllocPacket(NetBufferSize)};
  if (m.Socket == nullptr || m.Packet == nullptr) std::abort();
  return m;
}

// What reached the machines is thrown away, as their games would take it in.
void DrainMachines() {
  for (uint8_t s = 2; s <= MaxSeat; ++s)
    while (SDLNet_UDP_Recv(Machines[s].Socket, Machines[s].Packet) > 0) {
    }
}

void BM_ServerStepElevenClients(benchmark::State& state) {
  int steps = 0;
  for (auto _ : state) {
    Phase30 = 2;  // an even tick: every machine gets its state
    ServerTick();
    if (++steps % 50 == 0) {
      state.PauseTiming();
      DrainMachines();
      state.ResumeTiming();
    }
  }
}

void BM_ServerStepFlood(benchmark::State& state) {
  const int count = int(state.range(0));
  const uint16_t port = SDLNet_UDP_GetPeerAddress(NetSocket, -1)->port;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < count; ++i) {
      Flooder.Packet->data[0] = uint8_t(i);
      Flooder.Packet->data[1] = 0xFF;
      Flooder.Packet->len = 2;
      Flooder.Packet->address.host = ParseIPv4("127.0.0.1");
      Flooder.Packet->address.port = port;
      SDLNet_UDP_Send(Flooder.Socket, -1, Flooder.Packet);
    }
    state.ResumeTiming();
    Phase30 = 1;  // an odd tick: the step only takes in
    ServerTick();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

using Clock = std::chrono::steady_clock;

// Garbage at the port from a process of its own, in a burst every millisecond, until
// it is stopped.
[[noreturn]] void Flood(uint16_t port, long perSecond) {
  TMachine m = OpenMachine();
  m.Packet->address.host = ParseIPv4("127.0.0.1");
  m.Packet->address.port = port;
  m.Packet->len = 3;
  Clock::time_point next = Clock::now();
  for (uint32_t n = 0;; ++n) {
    for (long i = 0; i < perSecond / 1000; ++i) {
      m.Packet->data[0] = uint8_t(n + i);  // every code, and nothing whole behind it
      m.Packet->data[1] = 0xFF;
      SDLNet_UDP_Send(m.Socket, -1, m.Packet);
    }
    next += std::chrono::milliseconds(1);
    std::this_thread::sleep_until(next);
  }
}

// The datagrams the system dropped for want of room in the socket bound to the port
// (network order), from the last column of /proc/net/udp; -1 when unknown.
long SocketDrops(uint16_t port) {
  std::ifstream table("/proc/net/udp");
  std::string line;
  char wanted[8];
  std::snprintf(wanted, sizeof wanted, ":%04X", unsigned(SDLNet_Read16(&port)));
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, last;
    fields >> slot >> local;
    if (local.size() < 5 || local.compare(local.size() - 5, 5, wanted) != 0) continue;
    for (std::string f; fields >> f;) last = f;
    return std::stol(last);
  }
  return -1;
}

// Each machine sends a sync every 30 ticks, the seats spread over the 30; the server
// runs its frames every 16 ms. A seat whose sync the system dropped stays silent 60
// ticks or more.
void BM_SeatedSyncsUnderFlood(benchmark::State& state) {
  const long perSecond = long(state.range(0));
  const uint16_t port = SDLNet_UDP_GetPeerAddress(NetSocket, -1)->port;
  int16_t longest = 0;
  long late = 0, lost = 0, drops = 0;
  for (auto _ : state) {
    const long dropsBefore = SocketDrops(port);
    const pid_t flooder = fork();
    if (flooder == 0) Flood(port, perSecond);
    Clock::time_point next = Clock::now();
    for (int tick = 0; tick < 5 * 62; ++tick) {
      for (uint8_t s = 2; s <= MaxSeat; ++s) {
        if ((tick + 3 * s) % 30 != 0) continue;
        TMachine& m = Machines[s];
        const uint8_t sync[] = {MsgSync, 80, 0, 0, 0, 0};
        std::copy(sync, sync + sizeof sync, m.Packet->data);
        m.Packet->len = int(sizeof sync);
        m.Packet->address.host = ParseIPv4("127.0.0.1");
        m.Packet->address.port = port;
        SDLNet_UDP_Send(m.Socket, -1, m.Packet);
      }
      const Clock::time_point start = Clock::now();
      SimTick();
      for (uint8_t s = 2; s <= MaxSeat; ++s) longest = std::max(longest, Players[s].Silence);
      ServerTick();
      late += Clock::now() - start > std::chrono::milliseconds(16);
      DrainMachines();
      next += std::chrono::milliseconds(16);
      std::this_thread::sleep_until(next);
    }
    kill(flooder, SIGTERM);
    waitpid(flooder, nullptr, 0);
    drops += SocketDrops(port) - dropsBefore;
    for (uint8_t s = 2; s <= MaxSeat; ++s) lost += Players[s].Controller != ControllerHuman;
  }
  state.counters["longest_silence"] = longest;  // ticks; the goal is at most 45
  state.counters["late_frames"] = double(late);
  state.counters["seats_lost"] = double(lost);
  state.counters["dropped"] = double(drops);
}

}  // namespace

BENCHMARK(BM_ServerStepElevenClients);
BENCHMARK(BM_ServerStepFlood)->Arg(2400)->Unit(benchmark::kMicrosecond);
// last: it plays the match on
BENCHMARK(BM_SeatedSyncsUnderFlood)->Arg(300000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (SDLNet_Init() != 0) return 1;
  TSimOptions options;
  options.Seats = MaxSeat;
  options.Seed = 7;
  SetUpSimMatch(options);
  for (int t = 0; t < 3000; ++t) SimTick();

  GameType = GameServer;
  ServerPort = 0;  // a port the system chooses
  if (!NetOpen()) return 1;
  ServerOpen = true;
  for (uint8_t s = 2; s <= MaxSeat; ++s) {
    Machines[s] = OpenMachine();
    TPlayer& P = Players[s];
    P.Controller = ControllerHuman;
    P.PeerHost = ParseIPv4("127.0.0.1");
    P.PeerPort = SDLNet_UDP_GetPeerAddress(Machines[s].Socket, -1)->port;
    P.SyncBatch = 80;
    P.Silence = 0;
  }
  Flooder = OpenMachine();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  NetClose();
  SDLNet_Quit();
  return 0;
}
