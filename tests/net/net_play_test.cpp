// LAN play end to end: a server and a client, each in its own process with its own
// tables, talking over UDP on 127.0.0.1 from the join to the end of the match; and a
// spectator that copies the server's replay of the match it watches.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/digest.h"
#include "core/messages.h"
#include "core/orders.h"
#include "net/audience.h"
#include "net/client.h"
#include "net/server.h"
#include "net/watcher.h"
#include "net_fixture.h"
#include "replay/copy.h"
#include "replay/format.h"
#include "replay/playback.h"
#include "replay/record.h"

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

// A LAN that loses, repeats and delays datagrams, between one client and the server:
// the client sends to the front socket, and the server sees the back one as the client.
// Each datagram is lost with a chance of one in ten, sent twice with the chance its
// direction has (one in fifty, or always), and held back 0 to 5 server frames, so
// that copies arrive reordered.
struct TLossyLink {
  TPeer Front, Back;
  uint16_t ServerPort = 0;   // network order
  uint16_t ClientPort = 0;   // where the client's datagrams came from
  bool Cut = false;          // nothing gets through either way
  bool CutToServer = false;  // nothing gets through to the server
  double CopyToServer = 0.02, CopyToClient = 0.02;
  std::mt19937 Random{7};
  int Frame = 0;
  struct TQueued {
    int Due;
    bool ToServer;
    TBytes Bytes;
  };
  std::vector<TQueued> Queue;

  void Open(uint16_t serverPort) {
    Front.Open();
    Back.Open();
    ServerPort = serverPort;
  }
  void Close() {
    Front.Close();
    Back.Close();
  }
  // A router gives the client's flow a new port: what the server sends to the old one is lost.
  void NewPort() {
    Back.Close();
    Back.Open();
  }
  double Chance() { return std::uniform_real_distribution<double>(0, 1)(Random); }
  void Take(bool toServer, const TBytes& bytes) {
    if (Cut || (toServer && CutToServer)) return;
    const double copy = toServer ? CopyToServer : CopyToClient;
    for (int i = 0; i < 2 && (i == 0 || Chance() < copy); ++i)
      if (Chance() >= 0.1) Queue.push_back({Frame + int(Random() % 6), toServer, bytes});
  }
  static bool ReceiveNow(TPeer& p, TBytes& bytes) {
    if (SDLNet_UDP_Recv(p.Socket, p.Packet) <= 0) return false;
    bytes.assign(p.Packet->data, p.Packet->data + p.Packet->len);
    return true;
  }
  // One frame of the link: takes in both ways, sends on what is due.
  void Pump() {
    Frame += 1;
    TBytes bytes;
    while (ReceiveNow(Front, bytes)) {
      ClientPort = Front.Packet->address.port;
      Take(true, bytes);
    }
    while (ReceiveNow(Back, bytes)) Take(false, bytes);
    for (size_t i = 0; i < Queue.size();) {
      if (Queue[i].Due > Frame) {
        ++i;
        continue;
      }
      if (Queue[i].ToServer)
        Back.SendTo(ServerPort, Queue[i].Bytes);
      else
        Front.SendTo(ClientPort, Queue[i].Bytes);
      Queue.erase(Queue.begin() + long(i));
    }
  }
};
TLossyLink* Lossy = nullptr;  // pumped with every server frame while set

class PlayTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    ClientProtocol = SessionVersion;
  }
  void TearDown() override {
    Lossy = nullptr;
    NetTest::TearDown();
  }

  // The frames of the two machines, their network steps where the game's tick has them:
  // the client's before its seats and units are processed, the server's after, with
  // the recording as far as it stands served to spectators.
  static void ServerFrame() {
    SimTick();
    ServeRecording(RecordingPath, RecordingFlushed);
    ServerTick();
    if (Lossy) Lossy->Pump();
    Pace();
  }
  static void ClientFrame() {
    ClientTick();
    SimTick();
    // the clock starts again only with a new match
    if (MatchRunning && MatchTime < ShownTime) ClockSteppedBack = true;
    ShownTime = MatchRunning ? MatchTime : 0;
    Pace();
  }
  static inline uint32_t ShownTime = 0;                   // the client's match clock in its last frame
  static inline uint8_t ClientProtocol = SessionVersion;  // the newest a client process speaks
  static inline uint8_t ExpectedProtocol = 0;             // in a client process: the version it should find
  static inline bool ClockSteppedBack = false;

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

  static bool AllSelected(const std::vector<uint16_t>& slots) {
    for (uint16_t u : slots)
      if (Units[u].Hp <= 0 || Units[u].Owner != LocalPlayer || !Units[u].Selected) return false;
    return !slots.empty();
  }
  static bool MarkAt(int16_t x, int16_t y) {
    for (const TEffect& e : Effects)
      if (e.Timer > 0 && e.Type == 1 && e.X == x && e.Y == y) return true;
    return false;
  }

  // The client machine's whole session; an empty result means every step was seen.
  static std::string ClientSession(uint16_t serverPort) {
    if (!OpenClient(serverPort)) return "the client could not open its endpoint";

    if (!Until(ClientFrame, [] { return LocalPlayer == 2 && Players[1].Name == "Player"; }))
      return "no roster naming seat 2";
    if (ServerProtocol() != ExpectedProtocol) return "speaks version " + std::to_string(ServerProtocol());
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

    // A drag over the whole map shows this seat's units selected at once, and the
    // server's records, once it has run the drag, say the same.
    IssueCommand(0, 0, 5000, 5000, CmdSelectRect, LocalPlayer);
    SendOrder(LastCommand.X1, LastCommand.Y1, LastCommand.X2, LastCommand.Y2, LastCommand.Code);
    std::vector<uint16_t> chosen;
    for (uint16_t u = 1; u <= MaxUnits; ++u)
      if (Units[u].Hp > 0 && Units[u].Owner == LocalPlayer) chosen.push_back(u);
    if (!AllSelected(chosen)) return "the drag was not shown at once";
    ClientFrame();
    IssueCommand(2500, 2600, 0, 0, CmdMove, LocalPlayer);  // only its mark is looked at: the hook here sends nothing
    if (!MarkAt(2500, 2600)) return "the destination mark did not show at once";
    for (int i = 0; i < 200; ++i) ClientFrame();
    if (!AllSelected(chosen)) return "the server's records disagree with the drag";

    const uint32_t sent = CommandsSent;
    IssueCommand(0, 0, 0, 0, CmdProduceTank, LocalPlayer);  // a Tank from every idle Factory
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

  // Opens a client machine on the way to `port` named "Cli", in team 5 and ready.
  static bool OpenClient(uint16_t port) {
    ExpectedProtocol = std::min(NewestProtocol, ClientProtocol);  // the server's, inherited
    NewestProtocol = ClientProtocol;
    GameType = GameClient;
    PlayerName = "Cli";
    ClientTeam = 5;
    ClientReady = true;
    ResetMatch();
    ServerHost = Loopback();
    ServerPortNet = port;
    ResetClientSession();
    ClientConnected = NetOpen();
    return ClientConnected;
  }
  static bool InItsMatch() {
    return MatchRunning && LocalPlayer == 2 && Players[2].Controller == ControllerHuman && Players[2].Army > 0;
  }

  // A client behind the lossy link: chat, upgrades, then the link cut and restored.
  static std::string LossySession(uint16_t port) {
    if (!OpenClient(port)) return "the client could not open its endpoint";
    if (!Until(ClientFrame, InItsMatch)) return "the match never arrived";

    // Lines typed faster than they come back: each shows once, in the order typed.
    constexpr int LineCount = 10;
    for (int k = 1; k <= LineCount; ++k) {
      SendChatLine("line " + std::to_string(k));
      for (int i = 0; i < 45; ++i) ClientFrame();
    }
    std::vector<std::string> shown;
    if (!Until(ClientFrame, [&] {
          shown.clear();
          for (int i = MessageLineCount - 1; i >= 0; --i)
            if (MessageLines[i].rfind("\x02line ", 0) == 0) shown.push_back(MessageLines[i].substr(1));
          return int(shown.size()) >= LineCount;
        }))
      return "lines never came back";
    for (int k = 1; k <= LineCount; ++k)
      if (shown[size_t(k - 1)] != "line " + std::to_string(k))
        return "line " + std::to_string(k) + " shown as " + shown[size_t(k - 1)];
    if (shown.size() != LineCount) return "a line was shown twice";

    // Now every datagram to the server goes twice: a click buys one level, never two.
    // A numbered order is sent again until taken, so every click counts; a design's one
    // lost both times buys nothing.
    int bought = 0;
    for (int click = 0; click < 4; ++click) {
      const uint8_t before = Players[2].Level;
      SendOrder(0, 0, 0, 0, CmdBuyUpgrade);
      for (int i = 0; i < 150; ++i) ClientFrame();
      const int levels = Players[2].Level - before;
      if (levels > 1) return "one upgrade click bought " + std::to_string(levels) + " levels";
      bought += levels;
    }
    if (bought < (ServerProtocol() == SessionVersion ? 4 : 3))
      return "upgrades did not arrive: " + std::to_string(bought) + " of 4";

    if (ClockSteppedBack) return "the match clock stepped back";

    SendChatLine("cut");  // the server cuts the link when it has this line
    if (!Until(ClientFrame, ServerLost)) return "the lost server was never shown";
    if (!Until(ClientFrame, [] { return !ServerLost() && InItsMatch(); })) return "never back in the match";
    NetClose();
    return "";
  }

  // A client whose own datagrams alone are lost for a while: the server's keep coming
  // until the seat goes to the computer. It never sees the server as lost.
  static std::string OneWayGapSession(uint16_t port) {
    if (!OpenClient(port)) return "the client could not open its endpoint";
    if (!Until(ClientFrame, InItsMatch)) return "the match never arrived";
    bool lost = false;
    if (!Until(ClientFrame, [&] {
          lost = lost || ServerLost();
          return MessageCount > 0 && MessageLines[0] == "\001back";
        }))
      return "the server's line never came";
    if (lost) return "the client waited out its silence limit to get its seat back";
    if (!InItsMatch()) return "not in its match";
    NetClose();
    return "";
  }

  // The same player's game started again, straight to the server.
  static std::string RestartedSession(uint16_t port) {
    if (!OpenClient(port)) return "the client could not open its endpoint";
    if (!Until(ClientFrame, InItsMatch)) return "not back in the match";
    NetClose();
    return "";
  }

  // A spectator's frame: the watcher's step, then what it took of the replay into the copy's file.
  static void SpectatorFrame() {
    WatcherTick();
    KeepCopy(ReplayCopy.Begun, ReplayCopy.Taken, ReplayCopy.TakenSize, ReplayCopy.Ended, ReplayCopy.Whole);
    SimTick();
    Pace();
  }
  static std::vector<char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A spectator that watches until its copy of the server's file Served is whole; the
  // copy is then the server's file byte for byte, and plays to its end digest. It works
  // in a folder of its own, so that tests run side by side never share a replays/.
  // It begins when the server says so down the Go pipe: forked before the recording
  // starts, so that its end of the match writes nothing into the server's file.
  static inline int Go[2] = {-1, -1};
  static inline std::string Served;  // an absolute path
  static std::string SpectatorSession(uint16_t port) {
    char go = 0;
    if (read(Go[0], &go, 1) != 1) return "never told to begin";
    const std::filesystem::path home = Served + ".spectator";
    std::error_code fault;
    std::filesystem::create_directory(home, fault);
    std::filesystem::current_path(home, fault);
    if (fault) return "no folder of its own: " + fault.message();
    GameType = GameClient;
    PlayerName = "Eve";
    ResetMatch();
    ServerHost = Loopback();
    ServerPortNet = port;
    ClientWatching = CopyWatchedReplays = true;
    ResetWatcher();
    ClientConnected = NetOpen();
    if (!ClientConnected) return "the spectator could not open its endpoint";
    std::string copy;
    if (!Until(SpectatorFrame, [&] {
          if (!CopyPath.empty()) copy = CopyPath;
          return ReplayCopy.Done;
        }))
      return "the copy never became whole: " + std::to_string(ReplayCopy.Next) + " bytes";
    NetClose();
    if (copy.rfind("replays/", 0) != 0) return "the copy went to " + copy;
    const std::vector<char> copied = FileBytes(copy), served = FileBytes(Served);
    std::string reason;
    const bool loaded = LoadReplay(copy, Replay, reason);
    std::filesystem::remove_all(home, fault);
    if (copied != served)
      return "the copy of " + std::to_string(copied.size()) + " bytes differs from the server's " +
             std::to_string(served.size());
    if (!loaded) return reason;
    if (!Replay.Ended) return "the copy has no end record";
    StartPlayback();
    while (PlaybackStep()) SimTick();
    EndInputs();
    ReplayPlaying = false;
    if (StateDigest() != Replay.EndDigest) return "the copy does not play to its end digest";
    return "";
  }

  // Runs `session` in a machine of its own; its report comes back through the pipe.
  static pid_t Spawn(std::string (*session)(uint16_t), uint16_t port, int report[2]) {
    if (pipe(report) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      NetClose();  // the server's socket belongs to the parent
      const std::string result = session(port);
      const ssize_t written = write(report[1], result.data(), result.size());
      _exit(written == ssize_t(result.size()) ? 0 : 1);
    }
    close(report[1]);
    return child;
  }
  // Serves frames until that machine has ended; its report, empty when all went well.
  static std::string Finish(pid_t child, int report[2]) {
    int status = -1;
    if (!Until(ServerFrame, [&] { return waitpid(child, &status, WNOHANG) == child; })) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    std::string result(256, '\0');
    result.resize(size_t(std::max<ssize_t>(0, read(report[0], result.data(), result.size()))));
    close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the client process failed: " + result;
    return result;
  }
  // A server's match with one client process running `session` behind `link`: once the
  // client is seated and ready, the match begins. Returns the client's process id, or
  // -1 when it never got that far (its report then says why).
  static pid_t StartLossyMatch(TLossyLink& link, std::string (*session)(uint16_t), int report[2]) {
    GameType = GameServer;
    ResetMatch();
    if (!NetOpen()) return -1;
    ServerOpen = true;
    link.Open(BoundPort(NetSocket));
    Lossy = &link;
    const pid_t child = Spawn(session, link.Front.Port(), report);
    if (child <= 0) return -1;
    if (!Until(ServerFrame, [] { return Players[2].Controller == ControllerHuman && Players[2].Ready; })) {
      ADD_FAILURE() << Finish(child, report);
      return -1;
    }
    MatchRunning = true;
    StartMatch();
    return child;
  }
};

TEST_F(PlayTest, OverALossyLinkNothingIsLostOrDoubledAndALostSeatIsTakenBack) {
  TLossyLink link;
  int report[2];
  // On a failure the client's own report says what it saw.
  const pid_t child = StartLossyMatch(link, LossySession, report);
  ASSERT_GT(child, 0);
  Players[2].Energy = 1000000;
  ASSERT_TRUE(Until(ServerFrame, [] { return MessageLines[0] == "\x02line 10"; })) << Finish(child, report);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(MessageLines[10 - k], "\x02line " + std::to_string(k)) << "the server's list";
  link.CopyToServer = 1.0;  // for the upgrade clicks
  ASSERT_TRUE(Until(ServerFrame, [] { return MessageLines[0] == "\002cut"; })) << Finish(child, report);

  link.Cut = true;  // a Wi-Fi hiccup: the seat falls silent and the computer takes it over
  ASSERT_TRUE(Until(ServerFrame, [] { return Players[2].Controller == ControllerComputer; })) << Finish(child, report);
  for (int i = 0; i < 100; ++i) ServerFrame();
  link.Cut = false;
  ASSERT_TRUE(Until(ServerFrame, [] { return Players[2].Controller == ControllerHuman; })) << Finish(child, report);
  EXPECT_EQ(Players[2].Name, "Cli");
  EXPECT_EQ(Players[2].Team, 5);
  EXPECT_EQ(MessageLines[0], "\002cut") << "the line resent after the rejoin is a copy";
  EXPECT_EQ(Finish(child, report), "");
  Lossy = nullptr;
  const uint16_t behindTheLink = link.Back.Port();
  link.Close();

  // The player's game crashed and starts again on a new port, before the seat falls silent.
  const pid_t restarted = Spawn(RestartedSession, BoundPort(NetSocket), report);
  ASSERT_GT(restarted, 0);
  EXPECT_TRUE(Until(ServerFrame, [&] { return Players[2].PeerPort != behindTheLink; })) << "the seat never moved";
  EXPECT_EQ(Players[2].Controller, ControllerHuman);
  EXPECT_EQ(Finish(restarted, report), "");
}

// The link comes back just as the seat goes to the computer: the client has heard the
// server all along, so it keeps syncing, and its next sync takes the seat back.
TEST_F(PlayTest, ASeatLostWhileOnlyTheClientsDatagramsWereLostComesBackWithItsNextSync) {
  TLossyLink link;
  int report[2];
  const pid_t child = StartLossyMatch(link, OneWayGapSession, report);
  ASSERT_GT(child, 0);
  ASSERT_TRUE(Until(ServerFrame, [] { return Players[2].SyncBatch == 80; })) << Finish(child, report);
  link.CutToServer = true;
  ASSERT_TRUE(Until(ServerFrame, [] { return Players[2].Controller == ControllerComputer; })) << Finish(child, report);
  link.CutToServer = false;
  ASSERT_TRUE(Until(ServerFrame, [] { return Players[2].Controller == ControllerHuman; })) << Finish(child, report);
  EXPECT_EQ(Players[2].Name, "Cli");
  AddMessage("\001back");
  EXPECT_EQ(Finish(child, report), "");
  close(Go[0]);
  close(Go[1]);
  Lossy = nullptr;
  link.Close();
}

// A router that moves the client's flow to a new port: the newer client misses three
// state messages and syncs at once, and its seat follows it there; a version-16 client
// asks again after sixteen silent ticks and takes its live seat after a second of silence.
TEST_F(PlayTest, ASeatFollowsItsMachineToANewPort) {
  for (const auto& [protocol, within] : {std::pair{SessionVersion, 16}, std::pair{ProtocolVersion, 90}}) {
    SCOPED_TRACE(int(protocol));
    ClientProtocol = protocol;
    TLossyLink link;
    link.CopyToServer = link.CopyToClient = 0;
    int report[2];
    const pid_t child = StartLossyMatch(link, OneWayGapSession, report);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(Until(ServerFrame, [] { return Players[2].SyncBatch == 80; })) << Finish(child, report);
    link.NewPort();
    int frames = 0;
    ASSERT_TRUE(Until(ServerFrame, [&] { return Players[2].PeerPort == link.Back.Port() || (++frames, false); }))
        << Finish(child, report);
    EXPECT_LE(frames, within);
    EXPECT_EQ(Players[2].Controller, ControllerHuman);
    AddMessage("\001back");
    EXPECT_EQ(Finish(child, report), "");
    Lossy = nullptr;
    link.Close();
    NetClose();
    MatchRunning = false;
    ResetMatch();
    ResetServerMemory();
  }
}

// Every pair of our versions plays alike: the newer at both ends, a client of the
// design's protocol with the newer server, and the newer client with a server of the
// design's protocol, which it finds out by itself.
class VersionsTest : public PlayTest, public ::testing::WithParamInterface<std::pair<uint8_t, uint8_t>> {};

TEST_P(VersionsTest, AClientJoinsPlaysPausesChatsAndIsDroppedWhenItFallsSilent) {
  std::tie(NewestProtocol, ClientProtocol) = GetParam();
  GameType = GameServer;
  ResetMatch();
  ASSERT_TRUE(NetOpen());
  ServerOpen = true;
  const uint16_t port = BoundPort(NetSocket);

  int report[2];
  const pid_t child = Spawn(ClientSession, port, report);
  ASSERT_GT(child, 0);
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
  })) << "produced "
      << produced << ", paused " << paused << ", confirmed " << Players[2].MessagesAcked;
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

INSTANTIATE_TEST_SUITE_P(ServerAndClient, VersionsTest,
                         ::testing::Values(std::pair{SessionVersion, SessionVersion},
                                           std::pair{SessionVersion, ProtocolVersion},
                                           std::pair{ProtocolVersion, SessionVersion}),
                         [](const auto& info) {
                           return "Server" + std::to_string(info.param.first) + "Client" +
                                  std::to_string(info.param.second);
                         });

// A spectator that watches the whole match, or comes in halfway through it, over a clean
// link or a lossy one, ends with the server's replay of it byte for byte.
struct TCopyCase {
  const char* Name;
  bool Halfway, Lossy;
};
class SpectatorCopyTest : public PlayTest, public ::testing::WithParamInterface<TCopyCase> {
 protected:
  void TearDown() override {
    ResetServerMemory();
    std::filesystem::remove(Served);
    PlayTest::TearDown();
  }
};

TEST_P(SpectatorCopyTest, ItsCopyIsTheServersReplayByteForByte) {
  const TCopyCase c = GetParam();
  Served = (std::filesystem::current_path() / ("served_" + std::string(c.Name) + ".krr")).string();
  GameType = GameServer;
  ResetMatch();
  ResetServerMemory();
  ASSERT_TRUE(NetOpen());
  ServerOpen = true;
  TLossyLink link;
  uint16_t port = BoundPort(NetSocket);
  if (c.Lossy) {
    link.Open(port);
    Lossy = &link;
    port = link.Front.Port();
  }
  for (uint8_t s = 2; s <= 3; ++s) Players[s].Controller = ControllerComputer, Players[s].Team = s;
  int report[2];
  ASSERT_EQ(pipe(Go), 0);
  const pid_t child = Spawn(SpectatorSession, port, report);
  ASSERT_GT(child, 0);
  const auto spectate = [&] {
    ASSERT_EQ(write(Go[1], "g", 1), 1);
    ASSERT_TRUE(Until(ServerFrame, [] { return SpectatorCount() == 1; })) << Finish(child, report);
  };
  if (!c.Halfway) spectate();
  MatchRunning = true;
  StartMatch();
  ASSERT_TRUE(StartRecording(Served));  // as the server's recorder does at the match's start
  // The server's own seat gives an order every frame, so that the file runs to many parts.
  const auto play = [](int frames) {
    for (int i = 0; i < frames; ++i) {
      if (i % 2 == 0)
        IssueCommand(0, 0, 5000, 5000, CmdSelectRect, 1);
      else
        IssueCommand(int16_t(2000 + i), 2500, 0, 0, CmdMove, 1);
      ServerFrame();
    }
  };
  play(300);
  if (c.Halfway) spectate();
  play(300);
  EXPECT_GT(RecordingFlushed, uint32_t(4 * ReplayPartBytes));
  MatchRunning = false;  // the server's Reset: the end record is written and the file closed
  ResetMatch();
  EXPECT_EQ(Finish(child, report), "");
  close(Go[0]);
  close(Go[1]);
  Lossy = nullptr;
  link.Close();
}

INSTANTIATE_TEST_SUITE_P(Spectators, SpectatorCopyTest,
                         ::testing::Values(TCopyCase{"FromTheStart", false, false},
                                           TCopyCase{"FromHalfway", true, false},
                                           TCopyCase{"FromHalfwayOverALossyLink", true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
