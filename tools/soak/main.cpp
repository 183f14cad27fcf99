// kestrune-soak: a LAN match under a flood. A server runs a match at the game's pace
// with remote machines (our client code, each in a process of its own) while one more
// process floods the server's port with garbage from a socket that holds no seat; it
// prints the longest tick and how many seats went to the computer.
#include <SDL_net.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/setup.h"
#include "core/state.h"
#include "core/tick.h"
#include "net/client.h"
#include "net/server.h"
#include "net/session.h"
#include "net/transport.h"

namespace {

using Clock = std::chrono::steady_clock;

const char Usage[] =
    "usage: kestrune-soak [options]\n"
    "  --clients N   remote machines, 1..11 (default 11)\n"
    "  --flood N     garbage datagrams a second at the server's port (default 150000)\n"
    "  --seconds N   length of the match under the flood (default 20)\n";

bool ParseNumber(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

// One frame every 16 ms, as the game paces itself; a late frame is not caught up.
struct TPacer {
  Clock::time_point Next = Clock::now();
  void Wait() {
    Next += std::chrono::milliseconds(16);
    const Clock::time_point now = Clock::now();
    if (Next < now) Next = now;
    std::this_thread::sleep_until(Next);
  }
};

// A remote machine: joins ready, then plays along until it is stopped.
[[noreturn]] void Client(uint16_t port, int number) {
  NetClose();
  GameType = GameClient;
  PlayerName = "Soak" + std::to_string(number);
  ClientTeam = uint8_t(number + 1);
  ClientReady = true;
  ResetMatch();
  ServerHost = ParseIPv4("127.0.0.1");
  ServerPortNet = port;
  ClientConnected = NetOpen();
  if (!ClientConnected) _exit(1);
  TPacer pacer;
  for (;;) {
    ClientTick();
    SimTick();
    pacer.Wait();
  }
}

// Garbage from a socket that never joins, in bursts every millisecond.
[[noreturn]] void Flood(uint16_t port, long perSecond) {
  NetClose();
  UDPsocket socket = SDLNet_UDP_Open(0);
  UDPpacket* packet = SDLNet_AllocPacket(16);
  if (socket == nullptr || packet == nullptr) _exit(1);
  packet->address.host = ParseIPv4("127.0.0.1");
  packet->address.port = port;
  packet->len = 3;
  Clock::time_point next = Clock::now();
  for (uint32_t n = 0;; ++n) {
    for (long i = 0; i < perSecond / 1000; ++i) {
      packet->data[0] = uint8_t(n + i);  // every code, and nothing whole behind it
      packet->data[1] = 0xFF;
      SDLNet_UDP_Send(socket, -1, packet);
    }
    next += std::chrono::milliseconds(1);
    std::this_thread::sleep_until(next);
  }
}

int Seated() {
  int n = 0;
  for (uint8_t s = 2; s <= MaxSeat; ++s) n += Players[s].Controller == ControllerHuman;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  long clients = 11, flood = 150000, seconds = 20;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    long* target = arg == "--clients" ? &clients : arg == "--flood" ? &flood : arg == "--seconds" ? &seconds : nullptr;
    const long high = arg == "--clients" ? MaxSeat - 1 : 10000000;
    if (target == nullptr || i + 1 == argc || !ParseNumber(argv[++i], arg == "--flood" ? 0 : 1, high, *target)) {
      std::fprintf(stderr, "kestrune-soak: bad option %s\n%s", arg.c_str(), Usage);
      return 2;
    }
  }
  if (SDLNet_Init() != 0) return 1;
  GameType = GameServer;
  ServerPort = 0;  // a port the system chooses
  ResetMatch();
  if (!NetOpen()) return 1;
  ServerOpen = true;
  const uint16_t port = SDLNet_UDP_GetPeerAddress(NetSocket, -1)->port;
  std::printf("receive buffer %d bytes\n", NetReceiveBuffer());

  pid_t children[MaxSeat + 1] = {};
  for (int c = 0; c < clients; ++c)
    if ((children[c] = fork()) == 0) Client(port, c + 1);
  TPacer pacer;
  while (Seated() < clients || !AllReady()) {
    SimTick();
    ServerTick();
    pacer.Wait();
  }
  MatchRunning = true;
  StartMatch();
  std::printf("match started with %d remote machines\n", Seated());
  const pid_t flooder = flood > 0 ? fork() : 0;
  if (flooder == 0 && flood > 0) Flood(port, flood);

  double longest = 0;
  long frames = 0, late = 0;
  const long total = seconds * 1000 / 16;
  for (; frames < total; ++frames) {
    const Clock::time_point start = Clock::now();
    SimTick();
    ServerTick();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (ms > longest) longest = ms;
    if (ms > 16) ++late;
    pacer.Wait();
  }
  const int kept = Seated();
  for (pid_t child : children)
    if (child > 0) kill(child, SIGTERM), waitpid(child, nullptr, 0);
  if (flooder > 0) kill(flooder, SIGTERM), waitpid(flooder, nullptr, 0);
  std::printf("ticks %ld, longest %.2f ms, over 16 ms %ld\n", frames, longest, late);
  std::printf("seats kept %d of %ld\n", kept, clients);
  NetClose();
  SDLNet_Quit();
  return kept == clients && late == 0 ? 0 : 1;
}
