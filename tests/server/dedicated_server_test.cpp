// kestrune-server as a process on 127.0.0.1 with no display: two bare sockets play
// the clients byte for byte, join, get ready, and the match starts by itself; SIGTERM
// or SIGINT tells the clients the server stopped and ends it with status 0 and the
// port closed; a server started again under a client that is still ready waits before
// it counts that flag; a second server on the port is refused.
#include <SDL_net.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/digest.h"
#include "core/inputs.h"
#include "core/setup.h"
#include "core/state.h"
#include "core/tick.h"
#include "net/client.h"
#include "net/codec.h"
#include "net/session.h"
#include "net_peer.h"
#include "replay/playback.h"
#include "replay/record.h"

namespace {

struct TServer {
  pid_t Pid = -1;
  std::string Log, Errors;  // files of its standard output and error

  void Start(const std::vector<std::string>& args) {
    const std::string base =
        (std::filesystem::temp_directory_path() / ("kestrune-server-" + std::to_string(getpid()) + "-")).string();
    static int runs = 0;
    Log = base + std::to_string(++runs) + ".out";
    Errors = base + std::to_string(runs) + ".err";
    Pid = fork();
    ASSERT_GE(Pid, 0);
    if (Pid == 0) {
      unsetenv("DISPLAY");  // a machine with no display
      // its replays go to a folder of the system's, not among the tests
      if (chdir(std::filesystem::temp_directory_path().c_str()) != 0) _exit(97);
      if (!freopen(Log.c_str(), "w", stdout) || !freopen(Errors.c_str(), "w", stderr)) _exit(99);
      std::vector<char*> argv{const_cast<char*>(KESTRUNE_SERVER)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(KESTRUNE_SERVER, argv.data());
      _exit(98);
    }
  }
  // The exit status, or -1 when it has not ended within five seconds.
  int Wait() {
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      if (waitpid(Pid, &status, WNOHANG) == Pid) {
        Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  int Stop(int signal) {
    kill(Pid, signal);
    return Wait();
  }
  ~TServer() {
    if (Pid > 0) kill(Pid, SIGKILL), waitpid(Pid, nullptr, 0);
    std::filesystem::remove(Log);
    std::filesystem::remove(Errors);
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TBytes Join(const std::string& name, bool ready) {
  TBytes b;
  Byte(b, MsgJoin);
  Byte(b, ProtocolVersion);
  Text(b, name);
  Byte(b, 1);  // team; a Melee seat keeps the team it asks for
  Byte(b, ready);
  Long(b, 0);
  return b;
}

struct TSeatLine {
  std::string Name;
  uint8_t Controller = 0;
  bool Ready = false;
};

// The roster's seats 1..12 and the receiver's seat; false for anything else.
bool ReadRoster(const TBytes& b, TSeatLine (&seats)[MaxSeat + 1], uint8_t& receiver) {
  TReader in(b);
  if (in.Byte() != MsgRoster) return false;
  for (int p = 1; p <= MaxSeat; ++p) {
    seats[p].Name = in.Text();
    in.Byte();  // team
    seats[p].Controller = in.Byte();
    seats[p].Ready = in.Byte() != 0;
    in.Word();  // silence
  }
  receiver = in.Byte();
  return in.Whole();
}

class DedicatedServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDLNet_Init(), 0); }
  static void TearDownTestSuite() { SDLNet_Quit(); }

  // Sends the join every half second, as the game does, until the server answers with
  // a roster (it may still be starting, or have answered this machine within the second).
  static bool Seat(const TPeer& peer, uint16_t port, const std::string& name, bool ready,
                   TSeatLine (&seats)[MaxSeat + 1], uint8_t& receiver) {
    for (int attempt = 0; attempt < 40; ++attempt) {
      peer.SendTo(SDL_SwapBE16(port), Join(name, ready));
      TBytes got;
      while (peer.Receive(got, 500))
        if (ReadRoster(got, seats, receiver)) return true;
    }
    return false;
  }
  // True once the datagram arrives among those that come in; false when they stop first.
  static bool Told(const TPeer& peer, const TBytes& message) {
    TBytes got;
    while (peer.Receive(got))
      if (got == message) return true;
    return false;
  }
  // Sends the ready join, as the game does while it waits, until the answer says the
  // match has started; false when it does not come.
  static bool Starts(const TPeer& peer, uint16_t port, const std::string& name) {
    for (int i = 0; i < 200; ++i) {
      peer.SendTo(SDL_SwapBE16(port), Join(name, true));
      TBytes got;
      if (!peer.Receive(got)) return false;
      if (got == TBytes{MsgStarted}) return true;
    }
    return false;
  }
  // The lines of a message-lines datagram, or none for any other.
  static std::vector<std::string> Lines(const TBytes& b) {
    TReader in(b);
    std::vector<std::string> lines;
    if (in.Byte() != MsgLines) return lines;
    in.Long();
    for (int n = in.Byte(); n > 0; --n) lines.push_back(in.Text());
    return in.Whole() ? lines : std::vector<std::string>{};
  }
};

}  // namespace

TEST_F(DedicatedServerTest, TwoClientsJoinGetReadyAndTheMatchStartsByItself) {
  const uint16_t port = FreePort();
  TServer server;
  server.Start({"--port", std::to_string(port), "--start-when", "2", "--computers", "1", "--name", "Hall"});
  TPeer ann, bob;
  ann.Open();
  bob.Open();
  TSeatLine seats[MaxSeat + 1];
  uint8_t seat = 0;

  ASSERT_TRUE(Seat(ann, port, "Ann", false, seats, seat)) << TServer::Read(server.Errors);
  EXPECT_EQ(seat, 2);  // the server's own seat 1 is out of play
  EXPECT_EQ(seats[1].Name, "Hall");
  EXPECT_EQ(seats[1].Controller, ControllerClosed);
  EXPECT_EQ(seats[2].Name, "Ann");
  EXPECT_EQ(seats[12].Controller, ControllerComputer);  // the computer takes the last seat
  EXPECT_EQ(seats[11].Controller, ControllerClosed);

  ASSERT_TRUE(Seat(bob, port, "Bob", false, seats, seat));
  ASSERT_TRUE(Seat(bob, port, "Bob", true, seats, seat));  // his Y, given in this lobby
  EXPECT_EQ(seat, 3);
  EXPECT_TRUE(seats[3].Ready);
  EXPECT_FALSE(seats[2].Ready);
  // Ann is not ready yet: Bob's next join is still answered with the roster.
  ASSERT_TRUE(Seat(bob, port, "Bob", true, seats, seat));

  // Ready: the match starts without anyone pressing Start, and the state flows.
  ann.SendTo(SDL_SwapBE16(port), Join("Ann", true));
  bool started = false, state = false;
  for (int i = 0; i < 200 && !(started && state); ++i) {
    TBytes got;
    if (!ann.Receive(got)) break;
    if (got[0] == MsgState) state = true;
    if (got == TBytes{MsgStarted}) started = true;
    // A join during a match is answered with MsgStarted, one before it with the roster.
    if (!started) ann.SendTo(SDL_SwapBE16(port), Join("Ann", true));
  }
  EXPECT_TRUE(started) << "the server never said the match had started";
  EXPECT_TRUE(state) << "no state message came during the match";
  TBytes got;
  ASSERT_TRUE(bob.Receive(got));
  bool bobState = got[0] == MsgState;
  for (int i = 0; i < 50 && !bobState && bob.Receive(got); ++i) bobState = got[0] == MsgState;
  EXPECT_TRUE(bobState) << "Bob was sent no state";

  EXPECT_EQ(server.Stop(SIGTERM), 0);
  EXPECT_TRUE(Told(ann, {MsgStopped})) << "Ann was not told the server stopped";
  EXPECT_TRUE(Told(bob, {MsgStopped})) << "Bob was not told the server stopped";
  // The port is free again.
  UDPsocket again = SDLNet_UDP_Open(port);
  EXPECT_NE(again, nullptr) << "the server left its port open";
  if (again) SDLNet_UDP_Close(again);

  const std::string log = TServer::Read(server.Log);
  for (const char* line :
       {"serving Melee on UDP port ", "seat 2 (Ann) joined from 127.0.0.1:", "seat 3 (Bob) is ready",
        "seat 2 (Ann) is ready", "match started: Melee with 2 players (Ann, Bob) and 1 computer seats", "stopped"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " is not in the log:\n" << log;
  // Every line begins with its date and time.
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.substr(0, 2), "20") << line;
  ann.Close();
  bob.Close();
}

TEST_F(DedicatedServerTest, SigintEndsTheServerCleanlyAndASecondServerOnThePortIsRefused) {
  const uint16_t port = FreePort();
  TServer first;
  first.Start({"--port", std::to_string(port), "--quiet"});
  // The first one is serving once it answers.
  TPeer peer;
  peer.Open();
  TSeatLine seats[MaxSeat + 1];
  uint8_t seat = 0;
  ASSERT_TRUE(Seat(peer, port, "Ann", false, seats, seat));

  TServer second;
  second.Start({"--port", std::to_string(port)});
  EXPECT_EQ(second.Wait(), 1);
  EXPECT_NE(
      TServer::Read(second.Errors).find("kestrune-server: UDP port " + std::to_string(port) + " cannot be opened"),
      std::string::npos)
      << TServer::Read(second.Errors);

  EXPECT_EQ(first.Stop(SIGINT), 0);
  EXPECT_TRUE(Told(peer, {MsgStopped})) << "the seated machine was not told, in the lobby either";
  EXPECT_EQ(TServer::Read(first.Log), "");  // --quiet
  peer.Close();
}

// A server stopped during a match and started again on its port: the client, told
// that the match ended, comes back still ready, as a version-16 game does until its
// player changes the flag. The new server waits before it counts that flag and tells
// the players when the match starts; the player's Y given to it starts the match.
TEST_F(DedicatedServerTest, ARestartedServerWaitsBeforeItCountsAReadyFlagItWasNotGiven) {
  const uint16_t port = FreePort();
  const std::vector<std::string> args{"--port", std::to_string(port), "--start-when", "1", "--computers", "1"};
  TPeer ann;
  ann.Open();
  TSeatLine seats[MaxSeat + 1];
  uint8_t seat = 0;
  {
    TServer first;
    first.Start(args);
    ASSERT_TRUE(Seat(ann, port, "Ann", false, seats, seat)) << TServer::Read(first.Errors);
    ASSERT_TRUE(Starts(ann, port, "Ann")) << "the first server never started";
    EXPECT_EQ(first.Stop(SIGTERM), 0);
    EXPECT_TRUE(Told(ann, {MsgStopped}));
  }
  TServer second;
  second.Start(args);
  ASSERT_TRUE(Seat(ann, port, "Ann", true, seats, seat)) << TServer::Read(second.Errors);
  EXPECT_TRUE(seats[seat].Ready) << "the roster shows the flag as sent";
  // Joins go on as the game sends them; the hold (ten seconds of ticks) outlasts this.
  bool toldWhen = false, started = false;
  for (int i = 0; i < 100 && !toldWhen; ++i) {
    TBytes got;
    if (!ann.Receive(got)) break;
    for (const std::string& line : Lines(got)) toldWhen = toldWhen || line == "\x01Match starts in 10 s";
    started = started || got == TBytes{MsgStarted};
    ann.SendTo(SDL_SwapBE16(port), Join("Ann", true));
  }
  EXPECT_TRUE(toldWhen) << "the players were not told when the match starts";
  EXPECT_FALSE(started) << "a ready flag given to the server before started this one's match";

  ASSERT_TRUE(Seat(ann, port, "Ann", false, seats, seat));  // the player steps back...
  EXPECT_TRUE(Starts(ann, port, "Ann")) << "...and the Y given to this server did not start the match";
  EXPECT_EQ(second.Stop(SIGTERM), 0);
  const std::string log = TServer::Read(second.Log);
  EXPECT_NE(log.find("everyone is ready; the match starts in 10 s"), std::string::npos) << log;
  ann.Close();
}

// Our own client, as the game runs it, against the dedicated server: it joins, its
// player says Y, the match starts by itself, the sweep brings its base, and when the
// server stops the client's match ends at once.
TEST_F(DedicatedServerTest, OurClientPlaysAMatchAndSeesTheServerGo) {
  const uint16_t port = FreePort();
  TServer server;
  server.Start({"--port", std::to_string(port), "--start-when", "1", "--computers", "1", "--quiet"});
  GameType = GameClient;
  PlayerName = "Cli";
  ClientTeam = 2;
  ClientReady = false;
  ResetMatch();
  ServerHost = Loopback();
  ServerPortNet = SDL_SwapBE16(port);
  ResetClientSession();
  ASSERT_TRUE(NetOpen());
  ClientConnected = true;
  auto frame = [] {
    ClientTick();
    SimTick();
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  };
  bool playing = false;
  for (int i = 0; i < 3000 && !playing; ++i) {
    frame();
    ClientReady = ClientReady || Players[2].Name == "Cli";  // seated: the player says Y
    playing = MatchRunning && LocalPlayer == 2 && Players[2].Army == 5 && !ServerLost();
  }
  EXPECT_TRUE(playing) << "seat " << int(LocalPlayer) << ", army " << int(Players[LocalPlayer].Army);
  EXPECT_EQ(Players[12].Controller, ControllerComputer);

  EXPECT_EQ(server.Stop(SIGTERM), 0);
  frame();  // what the server sent before it ended is waiting
  EXPECT_FALSE(MatchRunning) << "the client was not told the server stopped";
  EXPECT_EQ(Players[2].Army, 0) << "its match was not reset";
  NetClose();
  ClientConnected = false;
}

// A LAN match recorded here (Bob on seat 2, Ann on seat 3) and continued by the server:
// each player takes his own seat back by name, whatever order they come in, the match
// waits paused until both are there, and the file, recorded on, plays to its end digest.
TEST_F(DedicatedServerTest, AContinuedMatchGivesEachPlayerHisSeatBackByName) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kestrune-continue-" + std::to_string(getpid()) + ".krr")).string();
  GameType = GameServer;
  GameMode = ModeMelee;
  LocalPlayer = 1;
  MatchRunning = false;
  ResetMatch();
  SeedMatch(5);
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    Players[s].Controller = s == 2 || s == 3 ? ControllerHuman : s == 4 ? ControllerComputer : ControllerClosed;
    SetSeatController(s);
  }
  Players[2].Name = "Bob";
  Players[3].Name = "Ann";
  Players[3].Team = 2;
  MatchRunning = true;
  StartMatch();
  ASSERT_TRUE(StartRecording(path));
  for (int i = 0; i < 120; ++i) SimTick();
  EndInputs();

  const uint16_t port = FreePort();
  TServer server;
  server.Start({"--port", std::to_string(port), "--continue", path});
  TPeer ann, bob;
  ann.Open();
  bob.Open();
  TSeatLine seats[MaxSeat + 1];
  uint8_t seat = 0;
  ASSERT_TRUE(Seat(ann, port, "Ann", true, seats, seat)) << TServer::Read(server.Errors);
  EXPECT_EQ(seat, 3);
  ASSERT_TRUE(Seat(bob, port, "Bob", true, seats, seat));
  EXPECT_EQ(seat, 2);
  EXPECT_EQ(seats[2].Name, "Bob");
  EXPECT_EQ(seats[3].Name, "Ann");
  TPeer eve;
  eve.Open();
  TBytes got;
  eve.SendTo(SDL_SwapBE16(port), Join("Eve", true));
  bool seated = false;
  while (eve.Receive(got, 500)) seated = seated || ReadRoster(got, seats, seat);
  EXPECT_FALSE(seated) << "a stranger was seated in the continued match";
  EXPECT_EQ(server.Stop(SIGTERM), 0);

  const std::string log = TServer::Read(server.Log);
  for (const char* line : {"continuing ",
                           " after 120 ticks: Melee with 2 players (Bob, Ann) and 1 computer seats; "
                           "holding seat 2 (Bob), seat 3 (Ann), paused until they are back",
                           "seat 3 (Ann) is back", "seat 2 (Bob) is back", "every player is back; the match goes on"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " is not in the log:\n" << log;
  std::string reason;
  ASSERT_TRUE(LoadReplay(path, Replay, reason)) << reason;
  EXPECT_TRUE(Replay.Ended);
  EXPECT_GT(Replay.EndTick, 120u);
  StartPlayback();
  while (PlaybackStep()) SimTick();
  EndInputs();
  ReplayPlaying = false;
  EXPECT_EQ(StateDigest(), Replay.EndDigest);
  std::filesystem::remove(path);
  ann.Close();
  bob.Close();
  eve.Close();
}
