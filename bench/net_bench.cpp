// The server's network step in a twelve-seat match with eleven remote machines: the
// step that sends each machine its state, and the step that takes in what one tick of
// a flood (150,000 datagrams a second from a machine without a seat) leaves waiting.
#include <SDL_net.h>
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK(BM_ServerStepElevenClients);
BENCHMARK(BM_ServerStepFlood)->Arg(2400)->Unit(benchmark::kMicrosecond);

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
