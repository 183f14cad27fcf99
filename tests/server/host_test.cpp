// The dedicated server's host, in process on the headless services: its command line,
// the lobby it lays out, the start rule, and the way from an outcome (or an empty
// server) back to the lobby.
#include "server/host.h"

#include <gtest/gtest.h>

#include "core/digest.h"
#include "core/inputs.h"
#include "core/setup.h"
#include "core/units.h"
#include "fixture.h"
#include "net/seats.h"
#include "options/options.h"
#include "replay/playback.h"
#include "replay/record.h"

namespace {

struct TCase {
  std::vector<std::string> Args;
  int Status;
  const char* Says;
};

const TCase Cases[] = {
    {{}, OptionsRun, ""},
    {{"--port", "10777", "--mode", "coop", "--computers", "3", "--start-when", "8", "--name", "Hall 2", "--quiet",
      "--spectators", "0"},
     OptionsRun,
     ""},
    {{"--version"}, OptionsDone, "Kestrune 3.55\n"},
    {{"--help"}, OptionsDone, "  --start-when N        start once N players are seated and all ready (default 2)\n"},
    {{"--port", "0"}, OptionsFault, "kestrune-server: --port 0: the port must be 1..65535\n"},
    {{"--port", "65536"}, OptionsFault, "kestrune-server: --port 65536: the port must be 1..65535\n"},
    {{"--port", "+10666"}, OptionsFault, "kestrune-server: --port +10666: the port must be 1..65535\n"},
    {{"--computers", "11"}, OptionsFault, "kestrune-server: --computers 11: the computers are 0..10\n"},
    {{"--start-when", "0"}, OptionsFault, "kestrune-server: --start-when 0: the players are 1..11\n"},
    {{"--start-when", "12"}, OptionsFault, "kestrune-server: --start-when 12: the players are 1..11\n"},
    {{"--computers", "6", "--start-when", "6"}, OptionsFault, "need more than the 11 seats beside the server's\n"},
    {{"--name", ""}, OptionsFault, "kestrune-server: --name : a name has 1..8 characters\n"},
    {{"--name", "Eight ch"}, OptionsRun, ""},
    {{"--name", "Ninechars"}, OptionsFault, "kestrune-server: --name Ninechars: a name has 1..8 characters\n"},
    {{"--name", "a\tb"}, OptionsFault, "a name holds printable characters only\n"},
    {{"--spectators", "16"}, OptionsRun, ""},
    {{"--spectators", "17"}, OptionsFault, "kestrune-server: --spectators 17: the spectators are 0..16\n"},
    {{"--mode", "duel"}, OptionsFault, "kestrune-server: --mode duel: the mode is melee or coop\n"},
    {{"--quiet", "--quiet"}, OptionsFault, "kestrune-server: --quiet is given twice\n"},
    {{"--windowed"}, OptionsFault, "kestrune-server: unknown option --windowed\n"},
    {{"--continue", "a.krr", "--computers-hold"}, OptionsRun, ""},
    {{"--computers-hold"}, OptionsFault, "kestrune-server: --computers-hold goes with --continue\n"},
    {{"--continue", ""}, OptionsFault, "kestrune-server: --continue : the replay's file name is empty\n"},
};

}  // namespace

TEST(HostCommandLineTest, EachListServesOrEndsWithItsStatusAndMessage) {
  for (const TCase& c : Cases) {
    std::string joined, text;
    for (const std::string& a : c.Args) joined += a + " ";
    EXPECT_EQ(ReadHostCommandLine(c.Args, text), c.Status) << joined;
    EXPECT_NE(text.find(c.Says), std::string::npos) << joined << "\n" << text;
    if (c.Status == OptionsFault) {
      EXPECT_EQ(text.rfind("usage: kestrune-server [options]\n", 0), 0u) << joined;
    }
  }
  std::string text;
  ASSERT_EQ(ReadHostCommandLine(Cases[1].Args, text), OptionsRun);
  EXPECT_EQ(HostOptions.Port, 10777);
  EXPECT_EQ(HostOptions.Mode, ModeCoop);
  EXPECT_EQ(HostOptions.Computers, 3);
  EXPECT_EQ(HostOptions.StartWhen, 8);
  EXPECT_EQ(HostOptions.Spectators, 0);
  EXPECT_EQ(HostOptions.Name, "Hall 2");
  EXPECT_TRUE(HostOptions.Quiet);
}

class HostTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    GameType = GameServer;
    std::string text;
    ASSERT_EQ(ReadHostCommandLine({"--computers", "2", "--start-when", "2", "--name", "Hall", "--quiet"}, text),
              OptionsRun);
    HostReset();
  }
  void TearDown() override { HostOptions = THostOptions{}; }

  // A remote machine seated as the server's network step seats it.
  static void Remote(uint8_t s, const char* name, bool ready) {
    TPlayer& P = Players[s];
    P.Controller = ControllerHuman;
    P.Name = name;
    P.Ready = ready;
    P.PeerHost = 0x0100007F;
    P.PeerPort = s;
  }
  // A tick in which every remote machine was heard from.
  static void Tick() {
    for (TPlayer& P : Players) P.Silence = 0;
    SimTick();
    HostTick();
  }
  // A machine that takes the seat not ready, and its player's Y given in this lobby.
  static void ReadyHere(uint8_t s, const char* name) {
    Remote(s, name, false);
    Tick();
    Players[s].Ready = 1;
  }
  static void Tick(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
};

TEST_F(HostTest, TheLobbyKeepsTheServersSeatOutAndTheComputersLast) {
  EXPECT_EQ(Players[1].Controller, ControllerClosed);
  EXPECT_EQ(Players[1].Name, "Hall");
  for (uint8_t s = 2; s <= 10; ++s) EXPECT_EQ(Players[s].Controller, ControllerClosed) << int(s);
  EXPECT_EQ(Players[11].Controller, ControllerComputer);
  EXPECT_EQ(Players[12].Controller, ControllerComputer);

  // A player who finds no empty seat takes a computer's; it goes back to the computer
  // once that player has left.
  for (uint8_t s = 2; s <= 11; ++s) Remote(s, "P", false);
  Tick();
  EXPECT_EQ(Players[11].Controller, ControllerHuman);
  EXPECT_EQ(Players[12].Controller, ControllerComputer);
  Players[11].Controller = ControllerClosed;  // silent: the seat was closed
  SetSeatController(11);
  Tick();
  EXPECT_EQ(Players[11].Controller, ControllerComputer);

  // In Coop every seat is played: the server's own by the computer.
  GameMode = ModeCoop;
  HostReset();
  for (uint8_t s = 1; s <= MaxSeat; ++s) EXPECT_EQ(Players[s].Controller, ControllerComputer) << int(s);
  EXPECT_EQ(Players[1].Name, "Hall");
}

TEST_F(HostTest, AMatchStartsOnceEnoughPlayersAreSeatedAndAllReady) {
  ReadyHere(2, "Ann");
  Tick();
  EXPECT_FALSE(MatchRunning) << "one player of two";
  Remote(3, "Bob", false);
  Tick();
  EXPECT_FALSE(MatchRunning) << "Bob is not ready";
  Players[3].Ready = 1;
  Tick();
  ASSERT_TRUE(MatchRunning);
  EXPECT_EQ(Players[2].Count[KindFactory], 1);
  EXPECT_EQ(Players[12].Count[KindFactory], 1);
  EXPECT_EQ(Players[1].Count[KindFactory], 0) << "the server's seat takes no part";
}

TEST_F(HostTest, PlayersOfOneTeamAloneDoNotStartAMatch) {
  std::string text;
  ASSERT_EQ(ReadHostCommandLine({"--start-when", "2", "--quiet"}, text), OptionsRun);
  HostReset();
  ReadyHere(2, "Ann");
  ReadyHere(3, "Bob");
  Players[2].Team = Players[3].Team = 5;
  Tick();
  EXPECT_FALSE(MatchRunning);
  Players[3].Team = 6;
  Tick();
  EXPECT_TRUE(MatchRunning);
}

TEST_F(HostTest, AnOutcomeIsShownForAWhileThenTheLobbyReturns) {
  ReadyHere(2, "Ann");
  ReadyHere(3, "Bob");
  Tick();
  ASSERT_TRUE(MatchRunning);
  // Only Ann's army is left, but for one of Bob's units, which keeps the match going.
  uint16_t last = 0;
  for (uint16_t i = 1; i <= MaxUnits; ++i)
    if (Units[i].Hp > 0 && Units[i].Owner != 2 && Units[i].Kind != KindGenerator) {
      if (last == 0 && Units[i].Owner == 3)
        last = i;
      else
        KillUnit(i);
    }
  ASSERT_NE(last, 0);
  HostOptions.Quiet = false;
  const auto outcomeTick = [] {
    ::testing::internal::CaptureStdout();
    while (Phase30 != 29) Tick();
    Tick();  // the outcome test's tick
    return ::testing::internal::GetCapturedStdout();
  };
  EXPECT_EQ(outcomeTick().find("match over"), std::string::npos) << "Bob's last unit still stands";
  KillUnit(last);
  const std::string said = outcomeTick();
  EXPECT_NE(said.find("team 2 won: seat 2 (Ann)"), std::string::npos) << said;
  HostOptions.Quiet = true;
  for (int i = 1; i < OutcomeHoldTicks; ++i) Tick();
  EXPECT_TRUE(MatchRunning) << "the clients are still shown the outcome";
  Tick();
  EXPECT_FALSE(MatchRunning);
  EXPECT_EQ(Players[2].Controller, ControllerClosed) << "each machine takes a seat anew";
  EXPECT_EQ(Players[12].Controller, ControllerComputer);
  // Back with the flags of the last match: the next match waits for the lobby's hold.
  Remote(2, "Ann", true);
  Remote(3, "Bob", true);
  for (int i = 0; i < LobbyHoldTicks; ++i) Tick();
  EXPECT_FALSE(MatchRunning);
  Tick();
  EXPECT_TRUE(MatchRunning);
}

TEST_F(HostTest, WhenEveryPlayerHasLeftTheLobbyReturns) {
  ReadyHere(2, "Ann");
  ReadyHere(3, "Bob");
  Tick();
  ASSERT_TRUE(MatchRunning);
  Players[2].Controller = Players[3].Controller = ControllerComputer;  // both fell silent
  HostOptions.Quiet = false;
  ::testing::internal::CaptureStdout();
  Tick();
  const std::string said = ::testing::internal::GetCapturedStdout();
  for (const char* line : {"seat 2 (Ann) left; the computer plays on\n", "seat 3 (Bob) left; the computer plays on\n",
                           "every player has left; back to the lobby\n"})
    EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_FALSE(MatchRunning);
  EXPECT_EQ(Players[11].Controller, ControllerComputer);
  EXPECT_EQ(Players[2].Controller, ControllerClosed);
}

// A seat that follows its game to a new port (the router moved its flow) is the same
// player: the log says so, and a Y given here still counts at once.
TEST_F(HostTest, ASeatThatMovesToAnotherPortIsTheSamePlayer) {
  ReadyHere(2, "Ann");
  HostOptions.Quiet = false;
  ::testing::internal::CaptureStdout();
  Players[2].PeerPort = 4000;
  Tick();
  const std::string said = ::testing::internal::GetCapturedStdout();
  HostOptions.Quiet = true;
  EXPECT_NE(said.find("seat 2 (Ann) moved to 127.0.0.1:"), std::string::npos) << said;
  EXPECT_EQ(said.find("left"), std::string::npos) << said;
  ReadyHere(3, "Bob");
  Tick();
  EXPECT_TRUE(MatchRunning) << "Ann's Y was given here before she moved";
}

// A server started while its players' games were still ready for the one before it:
// the flags they bring count after the lobby's hold, and the players are told when the
// match starts, again when a late one puts it off; a Y given here counts at once.
TEST_F(HostTest, ReadyFlagsBroughtFromBeforeCountAfterTheLobbysHold) {
  const std::string told = std::string(1, char(LocalPlayer)) + "Match starts in 10 s";
  Remote(2, "Ann", true);
  Remote(3, "Bob", true);
  HostOptions.Quiet = false;
  ::testing::internal::CaptureStdout();
  Tick();
  const std::string said = ::testing::internal::GetCapturedStdout();
  HostOptions.Quiet = true;
  EXPECT_FALSE(MatchRunning);
  EXPECT_NE(said.find("everyone is ready; the match starts in 10 s"), std::string::npos) << said;
  EXPECT_EQ(MessageCount, 1u);
  EXPECT_EQ(MessageLines[0], told);
  Tick(300);
  EXPECT_FALSE(MatchRunning);
  EXPECT_EQ(MessageCount, 1u) << "told once for one time";

  Remote(4, "Cid", true);
  Tick();
  EXPECT_EQ(MessageCount, 2u);
  EXPECT_EQ(MessageLines[0], told) << "a late one puts the start off";
  Tick(LobbyHoldTicks - 300);
  EXPECT_FALSE(MatchRunning) << "Ann's and Bob's flags count, Cid's not yet";

  Players[4].Ready = 0;  // Cid steps back and says Y again
  Tick();
  Players[4].Ready = 1;
  Tick();
  EXPECT_TRUE(MatchRunning);
  EXPECT_EQ(MessageCount, 2u);
}

// A LAN match left (the server stopped) and continued: each human seat waits for the
// player of its name, from any host, the match paused until both are back or, with
// --computers-hold, played by the computer meanwhile; an empty server stays in the match
// meanwhile, and the one file plays to the digest the continued match ended on.
TEST_F(HostTest, AContinuedMatchHoldsEachSeatForItsPlayerAndItsReplayPlaysToItsEnd) {
  const std::string path = ::testing::TempDir() + "lan.krr";
  for (const bool computersHold : {false, true}) {
    SCOPED_TRACE(computersHold ? "--computers-hold" : "held paused");
    HostReset();
    SeedMatch(3);
    Remote(2, "Ann", true);
    Remote(3, "Bob", true);
    MatchRunning = true;
    StartMatch();
    ASSERT_TRUE(StartRecording(path));
    Tick(200);
    EndInputs();

    std::string text, reason;
    ASSERT_EQ(
        ReadHostCommandLine(computersHold ? std::vector<std::string>{"--continue", path, "--computers-hold", "--quiet"}
                                          : std::vector<std::string>{"--continue", path, "--quiet"},
                            text),
        OptionsRun);
    HostReset();
    ASSERT_TRUE(HostContinue(reason)) << reason;
    ASSERT_TRUE(MatchRunning);
    EXPECT_EQ(InputTick, 200u);
    EXPECT_EQ(PausedBy, computersHold ? 0 : LocalPlayer);
    for (uint8_t s : {2, 3}) EXPECT_EQ(Players[s].Controller, computersHold ? ControllerComputer : ControllerHuman);
    for (int i = 0; i < 400; ++i) SimTick(), HostTick();  // nobody there, long past the silence limit
    ASSERT_TRUE(MatchRunning) << "the server went back to its lobby without its players";
    EXPECT_EQ(PausedBy, computersHold ? 0 : LocalPlayer);
    EXPECT_EQ(HeldSeat(0x0200000A, "Eve"), 0);
    const uint8_t bob = HeldSeat(0x0200000A, "Bob");  // from another host than before
    ASSERT_EQ(bob, 3);
    Rejoin(bob, 0x0200000A, 4000, 0);  // as his join does
    SimTick(), HostTick();
    EXPECT_EQ(PausedBy, computersHold ? 0 : LocalPlayer) << "Ann is not back";
    Rejoin(HeldSeat(0x0300000A, "Ann"), 0x0300000A, 4001, 0);
    SimTick(), HostTick();
    EXPECT_EQ(PausedBy, 0);
    EXPECT_EQ(Players[2].Controller, ControllerHuman);
    Tick(150);
    EndInputs();
    const uint64_t live = StateDigest();
    ASSERT_TRUE(LoadReplay(path, Replay, reason)) << reason;
    EXPECT_EQ(Replay.EndTick, 200u + 400 + 2 + 150);
    EXPECT_EQ(Replay.EndDigest, live);
    StartPlayback();
    while (PlaybackStep()) SimTick();
    EndInputs();
    ReplayPlaying = false;
    GameType = GameServer;
    EXPECT_EQ(StateDigest(), live);
  }
}

TEST_F(HostTest, ASinglePlayerReplayIsNotContinuedByTheServer) {
  const std::string path = ::testing::TempDir() + "single.krr";
  GameType = GameSingle;
  MatchRunning = true;
  StartMatch();
  ASSERT_TRUE(StartRecording(path));
  Tick(10);
  EndInputs();
  GameType = GameServer;
  std::string text, reason;
  ASSERT_EQ(ReadHostCommandLine({"--continue", path, "--quiet"}, text), OptionsRun);
  HostReset();
  EXPECT_FALSE(HostContinue(reason));
  EXPECT_EQ(reason, path + " is of a single-player match; the game continues it");
  EXPECT_FALSE(MatchRunning);
  EXPECT_EQ(GameType, GameServer);
}
