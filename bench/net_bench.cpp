// The server's network step in a twelve-seat match with eleven remote machines: the
// step that sends each machine its state, in the design's protocol and in the newer
// one, with the traffic of a machine in each; the step that takes in what one tick of a
// flood (150,000 datagrams a second from a machine without a seat) leaves waiting; and
// a match at the game's pace under a flood of 300,000 a second from another process,
// which counts the longest silence of a seat whose machine syncs every 30 ticks; and
// the traffic of a spectator beside a player's, with its copy of the server's replay.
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

#include "core/orders.h"
#include "core/state.h"
#include "core/tick.h"
#include "match.h"
#include "net/audience.h"
#include "net/codec.h"
#include "net/server.h"
#include "net/session.h"
#include "net/transport.h"
#include "net/watcher.h"
#include "replay/record.h"

namespace {

struct TMachine {
  UDPsocket Socket;
  UDPpacket* Packet;
};
TMachine Machines[MaxSeat + 1];  // seats 2..12; the server's player holds seat 1
TMachine Flooder;
TMachine Spectator;  // watches without a seat

TMachine OpenMachine() {
  TMachine m{SDLNet_UDP_Open(0), SDLNet_AllocPacket(NetBufferSize)};
  if (m.Socket == nullptr || m.Packet == nullptr) std::abort();
  return m;
}

// What reached the machines is thrown away, as their games would take it in; the bytes
// they took, each datagram with its 28 bytes of IPv4 and UDP headers.
long DrainMachines() {
  long bytes = 0;
  for (uint8_t s = 2; s <= MaxSeat; ++s)
    while (SDLNet_UDP_Recv(Machines[s].Socket, Machines[s].Packet) > 0) bytes += Machines[s].Packet->len + 28;
  return bytes;
}

uint16_t ServerPortNet() { return SDLNet_UDP_GetPeerAddress(NetSocket, -1)->port; }

// Sends the first n bytes of the machine's packet to the server; the bytes it took.
long SendToServer(TMachine& m, int n) {
  m.Packet->len = n;
  m.Packet->address.host = ParseIPv4("127.0.0.1");
  m.Packet->address.port = ServerPortNet();
  SDLNet_UDP_Send(m.Socket, -1, m.Packet);
  return n + 28;
}

// A datagram from machine s to the server, as its game builds it: the design's code, or
// the newer one and the machine's session (its seat number here); the bytes it took.
long SendFrom(uint8_t s, uint8_t protocol, uint8_t code, std::initializer_list<uint8_t> fields) {
  TMachine& m = Machines[s];
  int n = 0;
  m.Packet->data[n++] = code;
  if (protocol == SessionVersion)
    for (uint8_t b : {s, uint8_t(0), uint8_t(0), uint8_t(0)}) m.Packet->data[n++] = b;
  for (uint8_t b : fields) m.Packet->data[n++] = b;
  return SendToServer(m, n);
}

// Runs one server tick once what the machines sent has arrived.
void ServerStepAfterArrival() {
  SDLNet_SocketSet set = SDLNet_AllocSocketSet(1);
  SDLNet_UDP_AddSocket(set, NetSocket);
  SDLNet_CheckSockets(set, 100);
  SDLNet_FreeSocketSet(set);
  ServerTick();
}

// The eleven machines take seats 2 to 12 anew with joins of the protocol, as in a lobby,
// and each asks for 80 records a state message; then the match goes on.
void SeatMachines(uint8_t protocol) {
  MatchRunning = false;
  for (uint8_t s = 2; s <= MaxSeat; ++s) Players[s].Controller = ControllerComputer;
  const uint8_t join = protocol == SessionVersion ? MsgSessionJoin : MsgJoin;
  for (uint8_t s = 2; s <= MaxSeat; ++s) {
    SendFrom(s, protocol, join, {protocol, 1, uint8_t('a' + s), s, 1, 0, 0, 0, 0});
    Phase30 = 1;
    ServerStepAfterArrival();
  }
  MatchRunning = true;
  const uint8_t sync = protocol == SessionVersion ? MsgSessionSync : MsgSync;
  for (uint8_t s = 2; s <= MaxSeat; ++s) {
    SendFrom(s, protocol, sync, {80, 0, 0, 0, 0});
    ServerStepAfterArrival();
    const TPlayer& P = Players[s];
    if (P.Controller != ControllerHuman || P.PeerPort != SDLNet_UDP_GetPeerAddress(Machines[s].Socket, -1)->port ||
        P.SyncBatch != 80)
      std::abort();
  }
  DrainMachines();
}

void BM_ServerStepElevenClients(benchmark::State& state) {
  SeatMachines(uint8_t(state.range(0)));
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

// Bytes a second between the server and one machine, both ways, by protocol.
double Traffic[SessionVersion + 1];
double SpectatorBytes = 0;

// Ten seconds of the match's network, the ticks run back to back: each machine syncs
// every 30 ticks, its turn spread over them, and gives an order every half second (a
// numbered one in the newer protocol, acknowledged by the server's next state), and the
// server sends what it sends.
void BM_TrafficPerClient(benchmark::State& state) {
  const uint8_t protocol = uint8_t(state.range(0));
  SeatMachines(protocol);
  constexpr int Ticks = 10 * 62;
  long bytes = 0;
  for (auto _ : state) {
    uint8_t order[MaxSeat + 1] = {};
    for (int tick = 0; tick < Ticks; ++tick) {
      Phase30 = uint8_t(tick % 30);
      for (uint8_t s = 2; s <= MaxSeat; ++s) {
        if ((tick + 3 * s) % 30 == 0)
          bytes += SendFrom(s, protocol, protocol == SessionVersion ? MsgSessionSync : MsgSync, {80, 0, 0, 0, 0});
        if ((tick + 3 * s) % 31 != 0) continue;
        const uint8_t n = ++order[s];  // a selection of nothing, far off the units
        if (protocol == SessionVersion)
          bytes += SendFrom(s, protocol, MsgOrders, {n, 0, 0, 0, 1, CmdSelectRect, 1, 0, 1, 0, 1, 0, 1, 0});
        else
          bytes += SendFrom(s, protocol, MsgCommand, {1, 0, 1, 0, 1, 0, 1, 0, CmdSelectRect});
      }
      SimTick();
      ServerTick();
      bytes += DrainMachines();
    }
  }
  Traffic[protocol] = double(bytes) / double(state.iterations()) / (MaxSeat - 1) / (Ticks / 62.0);
  state.counters["bytes_per_client_per_s"] = Traffic[protocol];
}

// A datagram from the spectator (session 99) to the server; the bytes it took.
long SendFromSpectator(std::initializer_list<uint8_t> fields) {
  int n = 0;
  for (uint8_t b : fields) Spectator.Packet->data[n++] = b;
  return SendToServer(Spectator, n);
}

uint8_t Byte(uint32_t v, int i) { return uint8_t(v >> (8 * i)); }

// Ten seconds of a spectator beside the eleven players of the newer protocol: its watch
// every 30 ticks, and the states, seats and start the server sends it; and its copy of
// the server's replay once it has caught up, the part at its end asked for every
// ReplayAskTicks ticks, with what the recording has gained since.
void BM_TrafficPerSpectator(benchmark::State& state) {
  ResetServerMemory();  // no spectator from an earlier run
  SeatMachines(SessionVersion);
  if (!StartRecording("bench_net_spectator.krr")) std::abort();
  constexpr int Ticks = 10 * 62;
  long bytes = 0;
  uint32_t key = 0, next = 0;
  for (auto _ : state) {
    for (int tick = 0; tick < Ticks; ++tick) {
      Phase30 = uint8_t(tick % 30);
      ServeRecording(RecordingPath, RecordingFlushed);
      const bool watch = tick % 30 == 0, ask = tick % ReplayAskTicks == 1;
      if (watch) bytes += SendFromSpectator({MsgWatch, 99, 0, 0, 0, SessionVersion, 1, uint8_t('w')});
      if (ask)
        bytes += SendFromSpectator({MsgReplayAsk, 99, 0, 0, 0, Byte(key, 0), Byte(key, 1), Byte(key, 2), Byte(key, 3),
                                    Byte(next, 0), Byte(next, 1), Byte(next, 2), Byte(next, 3)});
      if (watch || ask)
        ServerStepAfterArrival();  // the server's tick of these, with them in it
      else
        ServerTick();
      SimTick();
      DrainMachines();
      while (SDLNet_UDP_Recv(Spectator.Socket, Spectator.Packet) > 0) {
        const uint8_t* d = Spectator.Packet->data;
        bytes += Spectator.Packet->len + 28;
        if (d[0] != MsgReplayPart) continue;
        const uint32_t partKey = d[1] | d[2] << 8 | d[3] << 16 | uint32_t(d[4]) << 24;
        if (partKey != key) key = partKey, next = 0;
        next += uint32_t(d[10] | d[11] << 8);
      }
    }
  }
  RecordInput(TInput{0, 0, InputEnd, 0, 0, 0, 0, 0});  // the recording closed, and the file let go
  std::remove("bench_net_spectator.krr");
  if (SpectatorCount() != 1 || key == 0) std::abort();
  SpectatorBytes = double(bytes) / double(state.iterations()) / (Ticks / 62.0);
  state.counters["bytes_per_spectator_per_s"] = SpectatorBytes;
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

BENCHMARK(BM_ServerStepElevenClients)->Arg(ProtocolVersion)->Arg(SessionVersion);
BENCHMARK(BM_TrafficPerClient)->Arg(ProtocolVersion)->Arg(SessionVersion)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrafficPerSpectator)->Iterations(1)->Unit(benchmark::kMillisecond);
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
  for (uint8_t s = 2; s <= MaxSeat; ++s) Machines[s] = OpenMachine();
  Flooder = OpenMachine();
  Spectator = OpenMachine();
  SeatMachines(ProtocolVersion);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (Traffic[ProtocolVersion] > 0 && Traffic[SessionVersion] > 0)
    std::printf(
        "\ntraffic per client: version 16 %.0f bytes/s, version 17 %.0f bytes/s, ratio %.3f (goal: at most 1.25)\n",
        Traffic[ProtocolVersion], Traffic[SessionVersion], Traffic[SessionVersion] / Traffic[ProtocolVersion]);
  if (Traffic[SessionVersion] > 0 && SpectatorBytes > 0)
    std::printf("traffic per spectator: %.0f bytes/s, %.3f of a version-17 player's\n", SpectatorBytes,
                SpectatorBytes / Traffic[SessionVersion]);
  NetClose();
  SDLNet_Quit();
  return 0;
}
