// LAN play end to end: a server and a client, each in its own process with its own
// tables, talking over UDP on 127.0.0.1 from the join to the end of the match.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/messages.h"
#include "core/orders.h"
#include "net/client.h"
#include "net/server.h"
#include "net_fixture.h"

namespace {

// Frames each side may take to see what it waits for; far more than a healthy session needs.
constexpr int FrameBudget = 5000;

// Both machines keep to the same frame length, as the game does with its 16 ms, only
// shorter: a machine that ran ten times faster than the other would rightly drop it.
void Pace() {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point next = Clock::now();
  next += std::chrono::milliseconds(2);
  const Clock::time_point now = Clock::now();
  if (next < now) next = now;  // a slow frame is not caught up
  std::this_thread::sleep_until(next);
}

class PlayTest : public NetTest {
 protected:
  // The frames of the two machines, their network steps where the game's tick has them:
  // the client's before its seats and units are processed, the server's after.
  static void ServerFrame() {
    SimTick();
    ServerTick();
    Pace();
  }
  static void ClientFrame() {
    ClientTick();
    SimTick();
    Pace();
  }

  // Runs frames until `done` holds; false when the budget runs out first.
  static bool Until(void (*frame)(), const std::function<bool()>& done) {
    for (int i = 0; i < FrameBudget; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }

  static int Generators() {
    int n = 0;
    for (const TPlayer& p : Players) n += p.Count[KindGenerator];
    return n;
  }

  static uint16_t FactoryOf(uint8_t seat) {
    for (uint16_t u = 1; u <= MaxUnits; ++u)
      if (Units[u].Hp > 0 && Units[u].Owner == seat && Units[u].Kind == KindFactory) return u;
    return 0;
  }

  // The client machine's whole session; an empty result means every step was seen.
  static std::string ClientSession(uint16_t serverPort) {
    GameType = GameClient;
    PlayerName = "Cli";
    ClientTeam = 5;
    ClientReady = true;
    ResetMatch();
    ServerHost = Loopback();
    ServerPortNet = serverPort;
    ClientConnected = NetOpen();
    if (!ClientConnected) return "the client could not open its endpoint";

    if (!Until(ClientFrame, [] { return LocalPlayer == 2 && Players[1].Name == "Player"; }))
      return "no roster naming seat 2";
    if (!Until(ClientFrame, [] { return MatchRunning; })) return "the start never arrived";
    // A full sweep of the table: the base of this seat, every generator, and counters
    // that agree with the table at every step on the way.
    bool counted = true;
    if (!Until(ClientFrame, [&] {
          counted = counted && CountersMatchTable();
          return Generators() == 21 && Players[2].Army == 5 && FactoryOf(2) != 0 && UpdateInterval == 20;
        }))
      return "the units of the match never arrived";
    if (!counted) return std::string("counters went wrong: ") + CountersMatchTable().message();

    const uint32_t sent = CommandsSent;
    IssueCommand(0, 0, 0, 0, 6, LocalPlayer);  // a Tank from every idle Factory
    if (CommandsSent != sent + 1) return "the order was not handed to the network";
    // as the game's hook does with it
    SendOrder(LastCommand.X1, LastCommand.Y1, LastCommand.X2, LastCommand.Y2, LastCommand.Code);
    if (!Until(ClientFrame, [] {
          const uint16_t f = FactoryOf(2);
          return f != 0 && Units[f].Product == KindTank && Units[f].Timer > 0;
        }))
      return "the order was not carried out";

    SendPauseRequest();
    if (!Until(ClientFrame, [] { return PausedBy == 2; })) return "the pause never came back";
    const uint32_t pausedAt = MatchTime;
    for (int i = 0; i < 40; ++i) ClientFrame();
    if (MatchTime != pausedAt) return "the match time ran on while paused";
    SendPauseRequest();
    if (!Until(ClientFrame, [] { return PausedBy == 0 && MatchTime > 0; })) return "the pause was never lifted";

    SendChatLine("hello");
    if (!Until(ClientFrame, [] { return MessageCount == 1 && MessageLines[0] == "\x02hello"; }))
      return "the chat line never came back";
    if (MessageShowTimer == 0) return "the relayed line is not shown";
    if (!CountersMatchTable()) return std::string("counters went wrong: ") + CountersMatchTable().message();

    // The server ends the match: back to the lobby and a seat taken anew.
    if (!Until(ClientFrame, [] { return !MatchRunning; })) return "the end of the match never arrived";
    for (const TPlayer& p : Players)
      if (p.Army != 0) return "units left after the match ended";
    if (!Until(ClientFrame, [] { return Players[1].Name == "Player" && LocalPlayer == 2; }))
      return "no roster after the match";
    for (int i = 0; i < 60; ++i) ClientFrame();
    NetClose();
    return "";
  }
};

TEST_F(PlayTest, AClientJoinsPlaysPausesChatsAndIsDroppedWhenItFallsSilent) {
  GameType = GameServer;
  ResetMatch();
  ASSERT_TRUE(NetOpen());
  ServerOpen = true;
  const uint16_t port = BoundPort(NetSocket);

  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    NetClose();  // the server's socket belongs to the parent
    const std::string result = ClientSession(port);
    const ssize_t written = write(report[1], result.data(), result.size());
    _exit(written == ssize_t(result.size()) ? 0 : 1);
  }
  close(report[1]);
  int status = -1;
  auto clientGone = [&] { return waitpid(child, &status, WNOHANG) == child; };
  bool gone = false;
  auto gate = [&](const std::function<bool()>& done) {
    return Until(ServerFrame, [&] { return done() || (gone = gone || clientGone()); }) && !gone;
  };

  EXPECT_TRUE(gate([] {
    const TPlayer& p = Players[2];
    return p.Controller == ControllerHuman && p.Name == "Cli" && p.Ready && p.Team == 5;
  })) << "the client never joined and got ready";
  EXPECT_TRUE(AllReady());
  MatchRunning = true;
  StartMatch();

  bool produced = false, paused = false;
  EXPECT_TRUE(gate([&] {
    const uint16_t f = FactoryOf(2);
    produced = produced || (f != 0 && Units[f].Product == KindTank);
    paused = paused || PausedBy == 2;
    return produced && paused && PausedBy == 0 && Players[2].MessagesAcked == 1;
  })) << "produced " << produced << ", paused " << paused << ", confirmed " << Players[2].MessagesAcked;
  EXPECT_EQ(Players[2].SyncBatch, 80);
  EXPECT_EQ(MessageLines[0], "\x02hello");

  MatchRunning = false;  // the server's Reset
  ResetMatch();
  EXPECT_TRUE(gate([] { return Players[2].Controller == ControllerHuman && Players[2].Name == "Cli"; }))
      << "the client did not take a seat again";

  if (!gone) waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the client process failed";
  std::string result(256, '\0');
  result.resize(size_t(std::max<ssize_t>(0, read(report[0], result.data(), result.size()))));
  close(report[0]);
  EXPECT_EQ(result, "") << "the client saw something wrong";

  // The client is gone: its seat closes once it has been silent for 300 ticks, counted
  // from the joins it sent while the server waited for it to leave.
  ServerFrame();
  EXPECT_EQ(Players[2].Silence, 0);
  int frames = 0;
  while (Players[2].Controller == ControllerHuman && frames < 400) ServerFrame(), ++frames;
  EXPECT_EQ(frames, 300);
  EXPECT_EQ(Players[2].Controller, ControllerClosed);
  EXPECT_EQ(Players[2].Name, "-");
}

}  // namespace
