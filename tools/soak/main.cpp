// kestrune-soak: a LAN match under a flood, over an impaired network. A server runs a
// match at the game's pace with remote machines (our client code, each in a process of
// its own) that reach it through the impairing relay, in a process of its own, while one
// more process floods the server's port with garbage from a socket that holds no seat.
// The machines give numbered orders and chat lines; the soak prints the longest tick,
// the seats kept, what the relay did and what the players would have seen go wrong.
#include <SDL_net.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/messages.h"
#include "core/orders.h"
#include "core/setup.h"
#include "core/state.h"
#include "core/tick.h"
#include "core/version.h"
#include "net/client.h"
#include "net/codec.h"
#include "net/server.h"
#include "net/session.h"
#include "net/transport.h"
#include "options/options.h"
#include "proxy.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the command line sets: the match and its machines, then the relay between them.
struct TSoakOptions {
  uint32_t Clients = 11, Flood = 150000, Seconds = 20, Matches = 1, Chat = 5000, Protocol = SessionVersion;
  uint32_t Delay = 0, Jitter = 0, Loss = 0, Burst = 0, Spell = 0, Copies = 0, CopyLate = 0, Reorder = 0;
  uint32_t PortEvery = 0, Seed = 1;
};

template <auto Field, uint32_t Low, uint32_t High>
constexpr auto Number = NumberOption<TSoakOptions, Field, Low, High>;

const TProgram Soak = {"kestrune-soak", GameTitle, 19};

const TOption<TSoakOptions> SoakOptions[] = {
    {"--clients", "N", "remote machines, 1..11 (default 11)", Number<&TSoakOptions::Clients, 1, MaxSeat - 1>},
    {"--flood", "N", "garbage datagrams a second at the server's port (default 150000)",
     Number<&TSoakOptions::Flood, 0, 10000000>},
    {"--seconds", "N",
     "length of a match while orders and lines are given (default 20);\n"
     "6 s more follow for the last ones to arrive",
     Number<&TSoakOptions::Seconds, 1, 3600>},
    {"--matches", "N", "matches one after another, each started anew from the lobby (default 1)",
     Number<&TSoakOptions::Matches, 1, 1000>},
    {"--chat", "MS", "every machine types a chat line this often (default 5000)",
     Number<&TSoakOptions::Chat, 16, 3600000>},
    {"--protocol", "N",
     "the newest protocol the machines speak: 16 for the design's alone,\n"
     "so that its traffic and faults can be set beside the newer one's (default 17)",
     Number<&TSoakOptions::Protocol, ProtocolVersion, SessionVersion>},
    {nullptr, nullptr, "The machines reach the server through a relay that impairs both ways alike:", nullptr},
    {"--delay", "MS", "round trip, half of it each way (default 0)", Number<&TSoakOptions::Delay, 0, 10000>},
    {"--jitter", "MS", "the round trip varies up to this much either way (default 0)",
     Number<&TSoakOptions::Jitter, 0, 10000>},
    {"--loss", "PERCENT", "datagrams lost each way, each on its own (default 0)", Number<&TSoakOptions::Loss, 0, 100>},
    {"--burst", "N", "...or in runs of N datagrams on average", Number<&TSoakOptions::Burst, 1, 10000>},
    {"--spell", "MS", "...or in spells of MS in which all are lost", Number<&TSoakOptions::Spell, 1, 60000>},
    {"--copies", "PERCENT", "datagrams that arrive twice (default 0)", Number<&TSoakOptions::Copies, 0, 100>},
    {"--copy-late", "MS", "a copy comes this much later than its datagram would (default 0)",
     Number<&TSoakOptions::CopyLate, 0, 10000>},
    {"--reorder", "PERCENT", "datagrams held back 40 ms more, behind later ones (default 0)",
     Number<&TSoakOptions::Reorder, 0, 100>},
    {"--port-every", "S", "every machine's port changes every S seconds, as a router's may (default never)",
     Number<&TSoakOptions::PortEvery, 1, 3600>},
    {"--seed", "N", "the relay's seed (default 1)", Number<&TSoakOptions::Seed, 0, 2147483647>},
};

// The table's reading; the relay loses datagrams in runs or in spells, not both.
int ReadSoakLine(const std::vector<std::string>& args, TSoakOptions& options, std::string& text) {
  const int status = ReadOptions(Soak, SoakOptions, args, options, text);
  if (status != OptionsRun || options.Burst == 0 || options.Spell == 0) return status;
  text = FaultText(Soak, SoakOptions, "--burst and --spell exclude each other");
  return OptionsFault;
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

constexpr int OrderLimit = 4096;  // numbered orders per machine
constexpr int LineLimit = 1024;   // numbered chat lines per machine
constexpr int OrderEvery = 30;    // frames between two orders of one machine
constexpr int SettleSeconds = 6;  // after the last order and line
constexpr uint32_t ReorderHoldMs = 40;

// What a machine saw, written by its process and read by the soak's.
struct TMachineReport {
  std::atomic<uint32_t> OrdersSent, LinesSent;
  std::atomic<uint32_t> ClockBack;               // state messages that set the match clock back
  std::atomic<uint32_t> Banners;                 // times "Connection to the server lost" came up in a match
  std::atomic<uint32_t> LinesShown, LinesTwice;  // distinct soak lines shown, and those shown again
  std::atomic<uint8_t> Seat;                     // the seat it plays while its match runs, 0 otherwise
  std::atomic<uint32_t> Time;                    // the match clock it shows
  std::atomic<uint8_t> Protocol;                 // the protocol it speaks with the server
};

// Between the processes: the soak's commands and everyone's reports.
struct TShared {
  std::atomic<bool> Quiet;  // no more orders or lines
  std::atomic<bool> Stop;
  TMachineReport Machines[MaxSeat + 1];
  TProxyCounts Counts[2];
  uint32_t PortChanges, LongestLoss[2];  // by way, as the relay counts them
};
TShared* Shared = nullptr;

uint32_t Milliseconds(Clock::time_point since) {
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// The relay, until it is stopped; then its counts go to the soak.
[[noreturn]] void Relay() {
  NetClose();
  const Clock::time_point start = Clock::now();
  while (!Shared->Stop) {
    ProxyPump(Milliseconds(start));
    ProxyWait(1);
  }
  for (int way = 0; way < 2; ++way) Shared->Counts[way] = ProxyCounts[way];
  Shared->PortChanges = ProxyPortChanges;
  for (int way = 0; way < 2; ++way) Shared->LongestLoss[way] = ProxyLongestLoss[way];
  _exit(0);
}

// A soak line as typed, "s<machine>.<number>"; the relayed one has its seat byte before it.
std::string LineText(int machine, int n) { return "s" + std::to_string(machine) + "." + std::to_string(n); }
bool ParseLine(const std::string& relayed, int& machine, int& n) {
  // NOLINTNEXTLINE(cert-err34-c): only the soak's own lines, as LineText writes them, and both numbers range-checked
  return relayed.size() > 1 && std::sscanf(relayed.c_str() + 1, "s%d.%d", &machine, &n) == 2 && machine >= 1 &&
         machine <= MaxSeat && n >= 0 && n < LineLimit;
}

// Times each soak line came into this machine's message list.
uint8_t Shown[MaxSeat + 1][LineLimit];
std::string ListBefore[MessageLineCount];

// The lines added to the list since the last look: the old list, moved down by them.
int AddedLines() {
  for (int k = 0; k < MessageLineCount; ++k)
    if (std::equal(MessageLines + k, MessageLines + MessageLineCount, ListBefore)) return k;
  return MessageLineCount;
}

void NoteLines(TMachineReport& r) {
  const int added = AddedLines();
  for (int i = 0; i < added; ++i) {
    int machine = 0, n = 0;
    if (!ParseLine(MessageLines[i], machine, n)) continue;
    uint8_t& times = Shown[machine][n];
    if (times == 0) r.LinesShown += 1;
    if (times == 1) r.LinesTwice += 1;
    times = uint8_t(std::min(times + 1, 255));
  }
  std::copy(MessageLines, MessageLines + MessageLineCount, ListBefore);
}

// A remote machine: joins ready, then plays along, giving an order every half second
// and a chat line every `lineEvery` frames, until it is stopped.
[[noreturn]] void Machine(uint16_t port, int number, uint32_t lineEvery, uint8_t protocol) {
  NetClose();
  NewestProtocol = protocol;
  GameType = GameClient;
  PlayerName = "Soak" + std::to_string(number);
  ClientTeam = uint8_t(number + 1);
  ClientReady = true;
  ResetMatch();
  ServerHost = ParseIPv4("127.0.0.1");
  ServerPortNet = port;
  ClientConnected = NetOpen();
  if (!ClientConnected) _exit(1);
  TMachineReport& r = Shared->Machines[number];
  TPacer pacer;
  bool wasRunning = false, wasLost = false;
  uint32_t lastTime = 0;
  for (uint32_t frame = 0; !Shared->Stop; ++frame) {
    ClientTick();
    SimTick();
    if (MatchRunning && wasRunning && MatchTime < lastTime) r.ClockBack += 1;
    const bool lost = MatchRunning && ServerLost();
    if (lost && !wasLost) r.Banners += 1;
    wasLost = lost;
    wasRunning = MatchRunning;
    lastTime = MatchTime;
    r.Seat = MatchRunning ? LocalPlayer : 0;
    r.Time = MatchTime;
    r.Protocol = ServerProtocol();
    NoteLines(r);
    if (MatchRunning && !Shared->Quiet) {
      // an order that selects nothing, numbered by where it selects
      const uint32_t phase = frame + uint32_t(number) * 3;
      if (phase % OrderEvery == 0 && r.OrdersSent < OrderLimit) {
        const int16_t n = int16_t(r.OrdersSent++);
        SendOrder(n, int16_t(number), n, int16_t(number), CmdSelectRect);
      }
      if ((phase + uint32_t(number) * 25) % lineEvery == 0 && r.LinesSent < LineLimit)
        SendChatLine(LineText(number, int(r.LinesSent++)));
    }
    pacer.Wait();
  }
  _exit(0);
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

// The seat the server gives the machine of that number, 0 for none.
uint8_t ServerSeat(int machine) {
  const std::string name = "Soak" + std::to_string(machine);
  for (uint8_t s = 1; s <= MaxSeat; ++s)
    if (s != LocalPlayer && Players[s].Controller == ControllerHuman && Players[s].Name == name) return s;
  return 0;
}

// What the server saw happen to the machines during the match.
struct TWatch {
  uint8_t Ran[MaxSeat + 1][OrderLimit];  // times each numbered order was carried out
  long SeatsLost = 0, SeatsBack = 0;
  long WrongSeconds = 0;    // machine-seconds in a seat other than the server gave it
  bool Wrong[MaxSeat + 1];  // the machine plays a seat other than the server gave it
  uint32_t Behind = 0;      // the most ticks a machine's clock was behind the server's
  uint8_t Controllers[MaxSeat + 1];
};
TWatch Watch;

// After the server's step: the orders its next tick carries out, and its seats.
void WatchServer(long clients, bool second) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    const TPlayer& P = Players[s];
    if (P.Command == CmdSelectRect && P.CmdX1 == P.CmdX2 && P.CmdY1 == P.CmdY2 && P.CmdY1 >= 1 && P.CmdY1 <= clients &&
        P.CmdX1 >= 0 && P.CmdX1 < OrderLimit) {
      uint8_t& ran = Watch.Ran[P.CmdY1][P.CmdX1];
      ran = uint8_t(std::min(ran + 1, 255));
    }
    if (Watch.Controllers[s] == ControllerHuman && P.Controller == ControllerComputer) Watch.SeatsLost += 1;
    if (Watch.Controllers[s] == ControllerComputer && P.Controller == ControllerHuman) Watch.SeatsBack += 1;
    Watch.Controllers[s] = P.Controller;
  }
  for (int m = 1; m <= clients; ++m) {
    const TMachineReport& r = Shared->Machines[m];
    const uint8_t seat = r.Seat, server = ServerSeat(m);
    if (seat != 0 && MatchTime > r.Time) Watch.Behind = std::max(Watch.Behind, MatchTime - r.Time);
    Watch.Wrong[m] = seat != 0 && server != 0 && seat != server;
    if (second && Watch.Wrong[m]) Watch.WrongSeconds += 1;
  }
}

double Percent(long part, long whole) { return whole > 0 ? 100.0 * double(part) / double(whole) : 0; }

void PrintRelay() {
  const char* names[2] = {"to the server", "to the machines"};
  for (int way = 0; way < 2; ++way) {
    const TProxyCounts& c = Shared->Counts[way];
    std::printf("relay %s: %u in, %u passed, %u dropped, %u copied, %u reordered, %u overflowed, %u stale\n",
                names[way], c.In, c.Passed, c.Dropped, c.Copied, c.Reordered, c.Overflow, c.Stale);
  }
  std::printf("relay: %u port changes, longest loss toward a machine %u ms, toward the server %u ms\n",
              Shared->PortChanges, Shared->LongestLoss[ProxyToClient], Shared->LongestLoss[ProxyToServer]);
}

}  // namespace

int main(int argc, char** argv) {
  TSoakOptions o;
  std::string text;
  const int status = ReadSoakLine(std::vector<std::string>(argv + 1, argv + argc), o, text);
  if (status != OptionsRun) return PrintOptionsText(status, text);
  const long clients = long(o.Clients), matches = long(o.Matches);
  for (TImpairment& way : ProxyWays)
    way = TImpairment{.Delay = o.Delay / 2,
                      .Jitter = o.Jitter / 2,
                      .Loss = o.Loss / 100.0,
                      .Burst = double(o.Burst),
                      .Spell = o.Spell,
                      .Copy = o.Copies / 100.0,
                      .Reorder = o.Reorder / 100.0,
                      .ReorderHold = ReorderHoldMs,
                      .CopyLate = o.CopyLate};
  ProxyPortEvery = o.PortEvery * 1000;

  void* shared = mmap(nullptr, sizeof(TShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return 1;
  Shared = new (shared) TShared{};

  if (SDLNet_Init() != 0) return 1;
  GameType = GameServer;
  ServerPort = 0;  // a port the system chooses
  ResetMatch();
  if (!NetOpen()) return 1;
  ServerOpen = true;
  const uint16_t port = SDLNet_UDP_GetPeerAddress(NetSocket, -1)->port;
  std::printf("receive buffer %d bytes\n", NetReceiveBuffer());
  if (!ProxyOpen(port, o.Seed)) return 1;

  pid_t children[MaxSeat + 1] = {};
  const pid_t relay = fork();
  if (relay == 0) Relay();
  for (int c = 1; c <= clients; ++c)
    if ((children[c] = fork()) == 0) Machine(ProxyPort(), c, std::max(1u, o.Chat / 16), uint8_t(o.Protocol));
  ProxyClose();  // the relay's process has it
  TPacer pacer;
  double longest = 0;
  long frames = 0, late = 0, wrongAtEnd = 0;
  int kept = 0;
  const pid_t flooder = o.Flood > 0 ? fork() : 0;
  if (flooder == 0 && o.Flood > 0) Flood(port, long(o.Flood));
  for (long match = 0; match < matches; ++match) {
    if (match > 0) {  // the server ends the match: its machines learn it with their next sync
      MatchRunning = false;
      ResetMatch();
    }
    while (Seated() < clients || !AllReady()) {
      SimTick();
      ServerTick();
      pacer.Wait();
    }
    MatchRunning = true;
    StartMatch();
    TellMatchStart();  // as the game's server and kestrune-server do
    Shared->Quiet = false;
    std::printf("match %ld started with %d remote machines\n", match + 1, Seated());
    std::fflush(stdout);
    for (uint8_t s = 1; s <= MaxSeat; ++s) Watch.Controllers[s] = Players[s].Controller;
    const long seconds = long(o.Seconds), active = seconds * 1000 / 16, total = (seconds + SettleSeconds) * 1000 / 16;
    for (long frame = 0; frame < total; ++frame, ++frames) {
      if (frame == active) Shared->Quiet = true;
      const Clock::time_point start = Clock::now();
      SimTick();
      ServerTick();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (ms > longest) longest = ms;
      if (ms > 16) ++late;
      WatchServer(clients, frame % 62 == 61);
      pacer.Wait();
    }
    for (int m = 1; m <= clients; ++m) wrongAtEnd += Watch.Wrong[m];
    kept = Seated();
  }
  Shared->Stop = true;
  for (pid_t child : children)
    if (child > 0) waitpid(child, nullptr, 0);
  waitpid(relay, nullptr, 0);
  if (flooder > 0) kill(flooder, SIGTERM), waitpid(flooder, nullptr, 0);

  long orders = 0, neverRan = 0, twice = 0, typed = 0, clockBack = 0, banners = 0, shownTwice = 0;
  long missingLeast = -1, missingMost = 0, missing = 0;
  for (int m = 1; m <= clients; ++m) typed += Shared->Machines[m].LinesSent;
  for (int m = 1; m <= clients; ++m) {
    const TMachineReport& r = Shared->Machines[m];
    orders += r.OrdersSent;
    for (uint32_t n = 0; n < r.OrdersSent; ++n) {
      neverRan += Watch.Ran[m][n] == 0;
      twice += Watch.Ran[m][n] > 1;
    }
    clockBack += r.ClockBack;
    banners += r.Banners;
    shownTwice += r.LinesTwice;
    const long lacking = typed - long(r.LinesShown);
    missing += lacking;
    missingMost = std::max(missingMost, lacking);
    missingLeast = missingLeast < 0 ? lacking : std::min(missingLeast, lacking);
  }
  PrintRelay();
  int newer = 0;
  for (int m = 1; m <= clients; ++m) newer += Shared->Machines[m].Protocol == SessionVersion;
  std::printf("machines speaking the newer protocol: %d of %ld\n", newer, clients);
  std::printf("ticks %ld, longest %.2f ms, over 16 ms %ld\n", frames, longest, late);
  // Without port changes the relay sees every datagram the network loses: a banner, or a
  // seat given up, is false when the relay never held that end silent for as long.
  const auto falseAt = [](int way) {
    return Shared->PortChanges == 0 && Shared->LongestLoss[way] < uint32_t(SilenceLimit * 16);
  };
  const bool falseLosses = falseAt(ProxyToServer), falseBanners = falseAt(ProxyToClient);
  std::printf("seats kept %d of %ld at the last match's end; seats lost %ld%s, taken back %ld\n", kept, clients,
              Watch.SeatsLost, falseLosses && Watch.SeatsLost > 0 ? " (every one false)" : "", Watch.SeatsBack);
  std::printf("orders %ld: never run %ld (%.1f %%), run twice %ld\n", orders, neverRan, Percent(neverRan, orders),
              twice);
  std::printf("match clock stepped back %ld times\n", clockBack);
  std::printf("wrong seats: %ld machine-seconds; at a match's end %ld of %ld machines\n", Watch.WrongSeconds,
              wrongAtEnd, clients * matches);
  std::printf("picture behind the server: up to %u ticks\n", Watch.Behind);
  std::printf("\"lost\" banners %ld%s\n", banners, falseBanners && banners > 0 ? ", every one false" : "");
  std::printf("chat lines %ld: never shown %ld (each machine %ld to %ld), shown twice %ld\n", typed, missing,
              std::max(missingLeast, 0L), missingMost, shownTwice);
  NetClose();
  SDLNet_Quit();
  const bool whole = neverRan == 0 && twice == 0 && clockBack == 0 && wrongAtEnd == 0 && Watch.WrongSeconds == 0 &&
                     (banners == 0 || !falseBanners) && (Watch.SeatsLost == 0 || !falseLosses) && missing == 0 &&
                     shownTwice == 0;
  return kept == clients && late == 0 && whole ? 0 : 1;
}
