// Replays: a match recorded as it runs plays back to the same state, whatever its
// inputs came from (orders, typed commands, pauses, a seat handed to the computer and
// back, inputs after the last tick); the file is flushed as the match goes; every kind
// of bad file is refused with its reason, a gap the recorder cannot leave among them; a
// file cut by a crash plays to its last second, and a match of no ticks reads back.
#include "replay/format.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "core/digest.h"
#include "core/inputs.h"
#include "core/orders.h"
#include "fixture.h"
#include "front_fixture.h"
#include "match.h"
#include "net/server.h"
#include "net_fixture.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "replay_fixture.h"
#include "ui/chat.h"

namespace {

class ReplayTest : public ReplayFixture {
 protected:
  static std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  }

  // Plays the loaded replay to its end, as kestrune-sim does; returns the final digest.
  static uint64_t PlayBack() {
    StartPlayback();
    while (PlaybackStep()) SimTick();
    EndInputs();
    return StateDigest();
  }

  // A short computer match recorded into "short.krr".
  static void RecordShortMatch(uint32_t ticks) {
    TSimOptions options;
    options.Seats = 2;
    SetUpSimMatch(options);
    ASSERT_TRUE(StartRecording("short.krr"));
    RunTicks(int(ticks));
    EndInputs();
  }
};

// What the outside world does to a recorded match, at which tick.
struct TScript {
  const char* Name;
  uint8_t Mode;
  bool Server;  // a remote human in seat 2 falls silent, is given to the computer, rejoins
};

class ReplayRoundTrip : public ReplayTest, public ::testing::WithParamInterface<TScript> {};

TEST_P(ReplayRoundTrip, PlaysBackToTheRecordedState) {
  const TScript& script = GetParam();
  TSimOptions options;
  options.Mode = script.Mode;
  options.Seats = 4;
  options.LocalIdle = true;  // seat 1 is the human whose inputs the script gives
  options.Seed = 21;
  SetUpSimMatch(options);
  Players[3].Name = "Computer";  // a name as long as a player can type, in the file's header
  ASSERT_TRUE(StartRecording("match.krr"));
  if (script.Server) {
    GameType = GameServer;
    Players[2].Controller = ControllerHuman;
  }
  const TUnit& factory = Units[22];  // seat 1's base comes first after the 21 generators
  for (int tick = 1; tick <= 2400; ++tick) {
    // The orders as the input pass writes them, before the tick.
    if (tick == 5)
      IssueCommand(int16_t(factory.X - 80), int16_t(factory.Y - 80), int16_t(factory.X + 80), int16_t(factory.Y + 80),
                   CmdSelectRect, 1);
    if (tick == 6) IssueCommand(2500, 2500, 0, 0, CmdMove, 1);
    if (tick == 7) IssueCommand(0, 0, 0, 0, CmdProduceTank, 1);
    if (tick == 8) IssueCommand(0, 0, 0, 0, CmdProduceTick, 1);  // queued behind the Tank, paid now
    if (tick == 9) IssueCommand(0, 0, 0, 0, CmdProduceTank, 1);
    if (tick >= 2350 && tick <= 2352) IssueCommand(0, 0, 0, 0, CmdProduceTank, 1);  // two still queued at the end
    if (tick == 300) PausedBy = 1;
    if (tick == 301) IssueCommand(0, 0, 0, 0, CmdAssignGroup + 1, 1);  // an order is still executed while paused
    if (tick == 340) PausedBy = 0;
    if (tick == 400) RunTypedCommand("-uplvl");
    if (tick == 401) RunTypedCommand("-nofog");
    if (tick == 500) RunTypedCommand("-iamai");   // the computer plays seat 1 ...
    if (tick == 1500) RunTypedCommand("-iamai");  // ... and gives it back
    if (script.Server && tick == 2200) {
      Players[2].Controller = ControllerHuman;  // the machine rejoins, on another team
      Players[2].Team = 3;
      Players[2].Name = "Backward";
    }
    if (tick == 2300) Players[MaxSeat].Name = "Twelve";  // the last seat's renaming is recorded too
    SimTick();
  }
  if (script.Server) {
    EXPECT_EQ(Players[2].Controller, ControllerHuman) << "the script should have run";
  }
  // Inputs after the last tick, in the frame that ends the match.
  PausedBy = 1;
  RunTypedCommand("-uplvl");
  EndInputs();
  const uint64_t recorded = StateDigest();

  std::string reason;
  ASSERT_TRUE(LoadReplay("match.krr", Replay, reason)) << reason;
  EXPECT_TRUE(Replay.Ended);
  EXPECT_EQ(Replay.EndTick, 2400u);
  EXPECT_EQ(Replay.EndDigest, recorded);
  GameType = GameSingle;
  EXPECT_EQ(PlayBack(), recorded);
  EXPECT_EQ(QueuedCount(22), 2);
  EXPECT_EQ(Players[1].Level, Replay.Header.Seats[1].Level + 2) << "two free levels, none bought";
  EXPECT_EQ(Players[3].Name, "Computer");
  EXPECT_EQ(Players[MaxSeat].Name, "Twelve");
  if (script.Server) {
    EXPECT_EQ(Players[2].Name, "Backward");
  }

  // The inputs decide the match: without them it ends elsewhere.
  Replay.Records.clear();
  EXPECT_NE(PlayBack(), recorded);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ReplayRoundTrip,
                         ::testing::Values(TScript{"Melee", ModeMelee, false}, TScript{"Coop", ModeCoop, false},
                                           TScript{"ServerMelee", ModeMelee, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The file keeps each seat's computer level: a match against easy and hard computers
// plays back against the same, whatever the lobby has chosen since; played at the
// normal level instead, it would end elsewhere.
TEST_F(ReplayTest, TheComputersPlayBackAtTheirRecordedLevels) {
  TSimOptions options;
  options.Seats = 3;
  options.Seed = 5;
  options.Levels[1] = LevelEasy, options.Levels[2] = LevelHard, options.Levels[3] = LevelEasy;
  SetUpSimMatch(options);
  ASSERT_TRUE(StartRecording("levels.krr"));
  RunTicks(3000);
  EndInputs();
  const uint64_t recorded = StateDigest();
  std::string reason;
  ASSERT_TRUE(LoadReplay("levels.krr", Replay, reason)) << reason;
  for (uint8_t& level : ComputerLevel) level = LevelNormal;  // the lobby's choice now
  EXPECT_EQ(PlayBack(), recorded);
  EXPECT_EQ(ComputerLevel[1], LevelEasy);
  EXPECT_EQ(ComputerLevel[2], LevelHard);
  StartPlayback();
  for (uint8_t& level : ComputerLevel) level = LevelNormal;
  while (PlaybackStep()) SimTick();
  EndInputs();
  EXPECT_NE(StateDigest(), recorded) << "the levels should matter within the match";
}

// A "-nofog" typed in the recorded match turns the fog off when the file decides the
// view (kestrune-sim, the tests), but not for a spectator who has chosen his own.
TEST_F(ReplayTest, ARecordedFogToggleLeavesTheSpectatorsViewAlone) {
  TSimOptions options;
  options.Seats = 2;
  SetUpSimMatch(options);
  ASSERT_TRUE(StartRecording("fog.krr"));
  RunTicks(50);
  RunTypedCommand("-nofog");
  ASSERT_FALSE(FogEnabled);
  RunTicks(50);
  EndInputs();
  std::string reason;
  ASSERT_TRUE(LoadReplay("fog.krr", Replay, reason)) << reason;
  for (const bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "the file decides" : "the spectator decides");
    ReplayFogFromFile = fromFile;
    StartPlayback();
    FogEnabled = true;  // the view as the spectator chose it
    while (PlaybackStep()) SimTick();
    EndInputs();
    EXPECT_EQ(FogEnabled, !fromFile);
  }
}

TEST_F(ReplayTest, TheFileIsFlushedEverySecondAndACrashLosesOnlyTheLastOne) {
  TSimOptions options;
  options.Seats = 2;
  SetUpSimMatch(options);
  ASSERT_TRUE(StartRecording("crash.krr"));
  RunTicks(int(3 * ReplayMarkEvery + 20));
  // The program dies here: what is on disk is what the last mark flushed.
  std::string reason;
  std::vector<uint8_t> onDisk = Bytes("crash.krr");
  TReplay crashed;
  ASSERT_TRUE(DecodeReplay(onDisk, crashed, reason)) << reason;
  EXPECT_FALSE(crashed.Ended);
  EXPECT_EQ(crashed.EndTick, 3 * ReplayMarkEvery);
  EndInputs();
  ASSERT_TRUE(LoadReplay("crash.krr", Replay, reason)) << reason;
  EXPECT_TRUE(Replay.Ended);
  EXPECT_EQ(Replay.EndTick, 3 * ReplayMarkEvery + 20);
}

TEST_F(ReplayTest, ABadFileIsRefusedWithItsReason) {
  RecordShortMatch(130);
  const std::vector<uint8_t> good = Bytes("short.krr");
  // The header is followed by a mark at tick 60 and one at 120, and the end record.
  const size_t header = good.size() - 2 * 6 - 14;
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + long(size)); };
  std::vector<uint8_t> extra = good;
  extra.push_back(0);
  const struct {
    const char* Name;
    std::vector<uint8_t> File;
    const char* Reason;
  } cases[] = {
      {"empty", {}, "is not a Kestrune replay"},
      {"foreign", with(0, 'X'), "is not a Kestrune replay"},
      {"older", with(4, 0), "is of replay format version 0; this game reads versions 1 to 2"},
      {"newer", with(4, 3), "is of replay format version 3; this game reads versions 1 to 2"},
      {"cut header", cut(40), "is truncated (it ends inside its header)"},
      {"cut record", cut(good.size() - 3), "is truncated (it ends inside a record at byte"},
      {"mode", with(4 + 2 + 1 + 4 + 1, 2), "has a bad header"},
      {"local seat", with(4 + 2 + 1 + 4 + 2, 13), "has a bad header"},
      {"seat controller", with(4 + 2 + 1 + 4 + 3 + 4 + 5 + 2, 3), "has a bad header"},
      {"record seat", with(header + 4, 13), "has a bad record at byte"},
      {"record kind", with(header + 5, 77), "has a record of unknown kind 77"},
      {"tick order", with(header + 6, 59), "has a record out of tick order"},  // the mark of tick 120 at 59
      {"after the end", extra, "has data after its end record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Write("bad.krr", c.File);
    std::string reason;
    EXPECT_FALSE(LoadReplay("bad.krr", Replay, reason));
    EXPECT_EQ(reason.rfind("bad.krr ", 0), 0u) << reason;
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << reason;
  }
  std::string reason;
  EXPECT_FALSE(LoadReplay("missing.krr", Replay, reason));
  EXPECT_EQ(reason, "missing.krr cannot be opened");
}

// A match that ends before its first tick is written with its end at tick 0 (the ticks
// it lasted), and read back by the same rule: a match left at once, with an input
// that came after its no ticks, and the playback of a file of a header alone, recorded.
TEST_F(ReplayTest, AMatchOfNoTicksIsWrittenAndReadByTheSameRule) {
  TSimOptions options;
  options.Seats = 2;
  SetUpSimMatch(options);
  ASSERT_TRUE(StartRecording("none.krr"));
  FogEnabled = false;  // typed before the first tick: an input of the tick that never came
  EndInputs();
  std::string reason;
  ASSERT_TRUE(LoadReplay("none.krr", Replay, reason)) << reason;
  EXPECT_TRUE(Replay.Ended);
  EXPECT_EQ(Replay.EndTick, 0u);
  ASSERT_EQ(Replay.Records.size(), 1u);
  EXPECT_EQ(Replay.Records[0].Input.Tick, 1u);
  EXPECT_EQ(PlayBack(), Replay.EndDigest);

  // The header alone (a game that died before its first mark), played and recorded anew.
  std::vector<uint8_t> header = Bytes("none.krr");
  header.resize(header.size() - 14 - 7);  // the end record and the fog's
  Write("header.krr", header);
  ASSERT_TRUE(LoadReplay("header.krr", Replay, reason)) << reason;
  EXPECT_FALSE(Replay.Ended);
  StartPlayback();
  ASSERT_TRUE(StartRecording("again.krr"));
  while (PlaybackStep()) SimTick();
  EndInputs();
  ASSERT_TRUE(LoadReplay("again.krr", Replay, reason)) << reason;
  EXPECT_TRUE(Replay.Ended);
  EXPECT_EQ(Replay.EndTick, 0u);
  EXPECT_EQ(PlayBack(), Replay.EndDigest);
}

// The recorder marks every 60 ticks from the start, so no record lies more than 60 ticks
// after the one before it (or after the start); a file that says otherwise is refused,
// by the byte its record starts at.
TEST_F(ReplayTest, ARecordFurtherThanTheRecorderLeavesIsRefusedByItsByte) {
  RecordShortMatch(130);
  const std::vector<uint8_t> good = Bytes("short.krr");
  const size_t header = good.size() - 2 * 6 - 14;  // then marks at 60 and 120, the end at 130
  const struct {
    const char* Name;
    size_t At;  // the record whose tick is set
    uint32_t Tick;
    const char* Reason;  // empty: the file is read
  } cases[] = {
      {"the first mark 61 ticks after the start", header, 61, "has a gap of 61 ticks before its record at byte "},
      {"the end 60 ticks after the last mark", header + 12, 180, ""},
      {"the end 61 ticks after the last mark", header + 12, 181, "has a gap of 61 ticks before its record at byte "},
      {"the end at the last tick there is", header + 12, 4294967295u,
       "has a gap of 4294967175 ticks before its record at byte "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i) bytes[c.At + size_t(i)] = uint8_t(c.Tick >> (8 * i));
    Write("gap.krr", bytes);
    std::string reason;
    const bool read = LoadReplay("gap.krr", Replay, reason);
    if (*c.Reason == 0) {
      EXPECT_TRUE(read) << reason;
      EXPECT_EQ(Replay.EndTick, c.Tick);
      continue;
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(reason, "gap.krr " + std::string(c.Reason) + std::to_string(c.At) + " (the recorder marks every 60)");
  }
}

TEST_F(ReplayTest, AReplayThatCannotBeWrittenIsGivenUpAndTheMatchPlaysOn) {
  SetUpSimMatch(TSimOptions{});
  for (const char* path : {"no/such/folder/x.krr", "/dev/full"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(StartRecording(path));
    EXPECT_TRUE(RecordingPath.empty());
  }
  RunTicks(int(ReplayMarkEvery) + 1);
  EXPECT_EQ(InputTick, ReplayMarkEvery + 1);
}

TEST_F(ReplayTest, AnOrderRecordCarriesItsCodeAndCorners) {
  SetUpSimMatch(TSimOptions{});
  ASSERT_TRUE(StartRecording("order.krr"));
  Players[1].Controller = ControllerHuman;
  IssueCommand(-3, 4000, 32767, -32768, CmdAddGroup + 9, 1);
  SimTick();
  EndInputs();
  std::string reason;
  ASSERT_TRUE(LoadReplay("order.krr", Replay, reason)) << reason;
  const TReplayRecord* order = nullptr;
  for (const TReplayRecord& r : Replay.Records)
    if (r.Input.Kind == InputOrder) order = &r;
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->Input.Tick, 1u);
  EXPECT_EQ(order->Input.Seat, 1);
  EXPECT_EQ(order->Input.Value, 129);
  EXPECT_EQ(order->Input.X1, -3);
  EXPECT_EQ(order->Input.Y1, 4000);
  EXPECT_EQ(order->Input.X2, 32767);
  EXPECT_EQ(order->Input.Y2, -32768);
}

// A file of format 1 was recorded by a game without production queues: a Tank ordered
// at a busy Factory came to nothing then, and plays so; a file of format 2 queues it.
TEST_F(ReplayTest, AFileOfFormatOnePlaysWithoutProductionQueues) {
  TSimOptions options;
  options.LocalIdle = true;  // seat 1 is a human who gives the orders below
  SetUpSimMatch(options);
  Players[1].Energy = 1000;
  ASSERT_TRUE(StartRecording("queue.krr"));
  IssueCommand(0, 0, 0, 0, CmdProduceTick, 1);  // a Tick at the idle Factory
  SimTick();
  IssueCommand(0, 0, 0, 0, CmdProduceTank, 1);  // a Tank behind it
  SimTick();
  EndInputs();
  uint16_t factory = 0;
  for (uint16_t u = MaxUnits; u >= 1; --u)
    if (Units[u].Hp > 0 && Units[u].Owner == 1 && Units[u].Kind == KindFactory) factory = u;
  ASSERT_GT(factory, 0);
  ASSERT_EQ(QueuedCount(factory), 1);

  std::vector<uint8_t> file = Bytes("queue.krr");
  for (uint8_t format : {2, 1}) {
    SCOPED_TRACE(int(format));
    file[4] = format;
    Write("queue.krr", file);
    std::string reason;
    ASSERT_TRUE(LoadReplay("queue.krr", Replay, reason)) << reason;
    StartPlayback();
    for (int i = 0; i < 2 && PlaybackStep(); ++i) SimTick();
    EXPECT_EQ(ProductionQueues, format == 2);
    EXPECT_EQ(QueuedCount(factory), format == 2 ? 1 : 0);
    EXPECT_EQ(Players[1].Energy, format == 2 ? 900u : 950u);
    EndInputs();
  }
}

// A server's match with a remote player on a real socket: what came over the network
// (an order, a pause and its end) and what the silence rule did (the seat given to the
// computer) is recorded as the tick took it, and plays back to the same end.
class ServerReplayTest : public NetTest {
 protected:
  void SetUp() override {
    front::EnterWorkFolder();
    NetTest::SetUp();
    ReplayPlaying = false;
  }
  void TearDown() override {
    NetTest::TearDown();
    front::LeaveWorkFolder();
  }
  static void ServerFrame() {
    SimTick();
    ServerTick();
  }
  static void Send(const TPeer& peer, std::initializer_list<int> bytes) {
    TBytes b;
    for (int v : bytes) Byte(b, v);
    Arrive(peer, b);
  }
};

TEST_F(ServerReplayTest, WhatCameOverTheNetworkIsRecorded) {
  GameType = GameServer;
  ResetMatch();
  ASSERT_TRUE(NetOpen());
  ServerOpen = true;
  TPeer peer;
  peer.Open();
  TBytes join;
  Byte(join, MsgJoin);
  Byte(join, ProtocolVersion);
  Text(join, "Net");
  Byte(join, 2);
  Byte(join, 1);
  Long(join, 0);
  Arrive(peer, join);
  ServerFrame();
  ASSERT_EQ(Players[2].Controller, ControllerHuman);
  MatchRunning = true;
  StartMatch();
  ASSERT_TRUE(StartRecording("server.krr"));
  for (int tick = 1; tick <= 700; ++tick) {
    TBytes order;
    Byte(order, MsgCommand);
    for (int v : {0, 0, 0, 0}) Word(order, v);
    Byte(order, 6);  // a Tank from every Factory of seat 2
    if (tick == 10) Arrive(peer, order);
    if (tick == 50 || tick == 90) Send(peer, {MsgPause});
    ServerFrame();
  }
  EXPECT_EQ(Players[2].Controller, ControllerComputer) << "the silent seat should have gone to the computer";
  MatchRunning = false;  // the server's Reset
  const uint64_t recorded = StateDigest();
  ResetMatch();
  peer.Close();

  std::string reason;
  ASSERT_TRUE(LoadReplay("server.krr", Replay, reason)) << reason;
  EXPECT_EQ(Replay.Header.GameType, GameServer);
  EXPECT_EQ(Replay.EndDigest, recorded);
  int orders = 0, pauses = 0, handed = 0;
  for (const TReplayRecord& r : Replay.Records) {
    orders += r.Input.Kind == InputOrder && r.Input.Seat == 2 && r.Input.Value == 6;
    pauses += r.Input.Kind == InputPause && (r.Input.Value == 2 || r.Input.Value == 0);
    handed += r.Input.Kind == InputController && r.Input.Seat == 2 && r.Input.Value == ControllerComputer;
  }
  EXPECT_EQ(orders, 1);
  EXPECT_EQ(pauses, 2);
  EXPECT_EQ(handed, 1);
  NetClose();
  ServerOpen = false;
  GameType = GameSingle;
  StartPlayback();
  while (PlaybackStep()) SimTick();
  EndInputs();
  EXPECT_EQ(StateDigest(), recorded);
}

}  // namespace
