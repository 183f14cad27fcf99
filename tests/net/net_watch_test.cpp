// Spectators of a live match, with bare sockets as the other machines: the server admits,
// refuses, forgets and feeds them without a seat and without touching the players'
// traffic; the watcher copies the whole table from what it is sent and sends no order.
// The server hands its replay out part by part to its spectators alone, and the watcher
// takes the parts in order and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/fog.h"
#include "core/orders.h"
#include "core/units.h"
#include "net/audience.h"
#include "net/watcher.h"
#include "net_fixture.h"

namespace {

TBytes Watch(uint32_t session, int version = SessionVersion) {
  TBytes b;
  Byte(b, MsgWatch);
  Long(b, session);
  Byte(b, version);
  Text(b, "Eve");
  return b;
}

TBytes SessionJoin(uint32_t session) {
  TBytes b;
  Byte(b, MsgSessionJoin);
  Long(b, session);
  Byte(b, SessionVersion);
  Text(b, "Ann");
  Byte(b, 1);
  Byte(b, 1);
  Long(b, 0);
  return b;
}

TBytes Ask(uint32_t session, uint32_t key, uint32_t offset) {
  TBytes b;
  Byte(b, MsgReplayAsk);
  Long(b, session);
  Long(b, key);
  Long(b, offset);
  return b;
}

// A replay part; `count` says how many bytes it claims to carry, whatever follows.
TBytes Part(uint32_t key, uint32_t offset, int flags, const TBytes& bytes, int count = -1) {
  TBytes b;
  Byte(b, MsgReplayPart);
  Long(b, key);
  Long(b, offset);
  Byte(b, flags);
  Word(b, count < 0 ? int(bytes.size()) : count);
  b.insert(b.end(), bytes.begin(), bytes.end());
  return b;
}

struct TPart {
  bool Whole;
  uint32_t Key, Offset;
  int Flags;
  TBytes Bytes;
};
TPart ReadPart(const TBytes& got) {
  TReader in(got);
  EXPECT_EQ(in.Byte(), MsgReplayPart);
  TPart p{false, in.Long(), in.Long(), in.Byte(), {}};
  const uint16_t count = in.Word();
  for (int i = 0; i < count; ++i) p.Bytes.push_back(in.Byte());
  p.Whole = in.Whole();
  return p;
}

// Bytes no two offsets of a short file share.
TBytes Pattern(size_t n) {
  TBytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + i / 251);
  return b;
}
TBytes Slice(const TBytes& b, size_t from, size_t n) {
  return TBytes(b.begin() + long(from), b.begin() + long(from + n));
}

// What an admission says after the seats: the mode and whether a match runs.
struct TAdmission {
  bool Whole;
  int Mode, Running;
};
TAdmission ReadAdmission(const TBytes& got) {
  TReader in(got);
  EXPECT_EQ(in.Byte(), MsgAdmitted);
  for (int p = 1; p <= MaxSeat; ++p) in.Text(), in.Skip(1 + 1 + 1 + 2);
  const int mode = in.Byte(), running = in.Byte();
  return {in.Whole(), mode, running};
}

class WatchServerTest : public NetServerTest {
 protected:
  void TearDown() override {
    SpectatorLimit = DefaultSpectators;
    ResetServerMemory();  // the file served is let go before it is removed
    for (const std::string& path : {Served(), Served("next")}) std::remove(path.c_str());
    NetServerTest::TearDown();
  }
  // A file of this test's own, as tests run side by side.
  static std::string Served(const char* which = "served") {
    return std::string(which) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".krr";
  }
  // A recording's file as the recorder leaves it on the disk.
  static TBytes Recorded(const std::string& path, size_t n) {
    const TBytes bytes = Pattern(n);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return bytes;
    EXPECT_EQ(std::fwrite(bytes.data(), 1, n, f), n);
    std::fclose(f);
    return bytes;
  }
  // The spectator 0x111 admitted from machine a, and the key of the recording served.
  uint32_t AdmitAndLearnKey() {
    Deliver(a, Watch(0x111));
    EXPECT_EQ(Next(a).at(0), MsgAdmitted);
    Deliver(a, Ask(0x111, 0, 0));
    const TPart intro = ReadPart(Next(a));
    EXPECT_TRUE(intro.Whole);
    EXPECT_EQ(intro.Offset, 0u);
    EXPECT_EQ(intro.Flags, 0);
    EXPECT_TRUE(intro.Bytes.empty()) << "a spectator without the key learns it first";
    return intro.Key;
  }
  // A match with a few units of seats 2 and 3, one of them a Factory at work.
  static void StartSmallMatch() {
    StartEmptyMatch();
    Make(KindTank, 2, 1000, 1000);
    Make(KindTick, 3, 3000, 2000);
    const uint16_t f = Make(KindFactory, 3, 2000, 3000);
    Units[f].Timer = 40, Units[f].Product = 2;
    Units[f].DestX = 7, Units[f].DestY = 9;
  }
  // Server ticks until every slot has reached the spectator at least once, its states
  // read into a table of records; false when one was not whole.
  static bool SweepInto(const TPeer& p, TUnitRecord (&table)[MaxUnits + 1]) {
    for (int sent = 0; sent < MaxUnits / DefaultUnitsPerUpdate; ++sent) {
      for (uint32_t t = 0; t < SpectatorStateTicks; ++t) Step(1);
      TBytes got;
      if (!p.Receive(got) || got.at(0) != MsgWatchState) return false;
      // The records are read by the codec, as the watcher reads them.
      std::copy(got.begin(), got.end(), NetPacket->data);
      NetLength = int(got.size());
      NetCursor = 1 + MaxSeat + 1;
      NetOverrun = false;
      const uint8_t k = NetGetByte();
      uint16_t cursor = NetGetWord();
      for (int i = 0; i < k; ++i) table[cursor = NetNextSlot(cursor)] = NetGetUnit(NoReceiver);
      NetGetLong();
      NetGetByte();
      for (int e = 0; e <= MaxSeat; ++e) NetGetLong();
      if (!NetReadExactly()) return false;
    }
    return true;
  }
};

TEST_F(WatchServerTest, ASpectatorComingBeforeOrDuringAMatchSeesEveryUnitAndTakesNoSeat) {
  Deliver(a, Watch(0x111));
  const TAdmission lobby = ReadAdmission(Next(a));
  EXPECT_TRUE(lobby.Whole);
  EXPECT_EQ(lobby.Running, 0);
  for (uint8_t s = 2; s <= MaxSeat; ++s) EXPECT_NE(Players[s].Controller, ControllerHuman) << "seat " << int(s);

  StartSmallMatch();
  TellMatchStart();
  EXPECT_EQ(ReadAdmission(Next(a)).Running, 1) << "the start reaches a spectator at once";
  Deliver(b, Watch(0x222));  // the second comes while the match runs
  EXPECT_EQ(ReadAdmission(Next(b)).Running, 1);
  EXPECT_EQ(SpectatorCount(), 2);

  for (const TPeer* p : {&a, &b}) {
    TUnitRecord table[MaxUnits + 1] = {};
    ASSERT_TRUE(SweepInto(*p, table));
    for (uint16_t i = 1; i <= MaxUnits; ++i) {
      const TUnit& n = Units[i];
      const TUnitRecord& r = table[i];
      ASSERT_EQ(r.Hp, n.Hp) << "slot " << i;
      if (n.Hp <= 0) continue;
      EXPECT_EQ(r.Kind, n.Kind);
      EXPECT_EQ(r.Owner, n.Owner);
      EXPECT_EQ(r.X, n.DrawX);
      EXPECT_EQ(r.Y, n.DrawY);
      EXPECT_EQ(r.Timer, n.Timer);
      EXPECT_EQ(r.DestX, 0) << "a seat's own fields are the seat's alone";
    }
  }
}

TEST_F(WatchServerTest, ASpectatorsOrdersAndJoinsAreNotTaken) {
  StartSmallMatch();
  Deliver(a, Watch(0x111));
  ReadAdmission(Next(a));
  const uint16_t tank = FirstUnit(KindTank, 2);
  TBytes orders;
  Byte(orders, MsgOrders);
  Long(orders, 0x111);
  Long(orders, 1);
  Byte(orders, 1);
  Byte(orders, CmdSelectRect);
  for (int v : {900, 900, 1100, 1100}) Word(orders, v);
  Deliver(a, orders);
  Deliver(a, SessionJoin(0x111));  // nor does its session take a seat
  for (uint8_t s = 1; s <= MaxSeat; ++s) EXPECT_EQ(Players[s].Command, CmdNone) << "seat " << int(s);
  for (uint8_t s = 2; s <= MaxSeat; ++s) EXPECT_NE(Players[s].Controller, ControllerHuman) << "seat " << int(s);
  EXPECT_FALSE(Units[tank].Selected);
}

// A game that leaves its watch in the lobby to join is no longer a spectator, and is seated.
TEST_F(WatchServerTest, InTheLobbyASpectatorsJoinEndsItsWatchAndIsSeated) {
  Deliver(a, Watch(0x111));
  ReadAdmission(Next(a));
  ASSERT_EQ(SpectatorCount(), 1);
  Deliver(a, SessionJoin(0x111));
  EXPECT_EQ(SpectatorCount(), 0);
  EXPECT_EQ(Players[2].Controller, ControllerHuman);
  EXPECT_EQ(Players[2].Name, "Ann");
}

TEST_F(WatchServerTest, TheLimitRefusesTheNextSpectatorWithItsReason) {
  struct TCase {
    uint8_t Limit;
    const char* Reason;
  };
  for (const TCase& c :
       {TCase{1, "The server admits no more spectators (1)"}, TCase{0, "The server admits no spectators"}}) {
    ResetServerMemory();
    SpectatorLimit = c.Limit;
    if (c.Limit > 0) {
      Deliver(a, Watch(0x111));
      EXPECT_EQ(Next(a).at(0), MsgAdmitted);
    }
    Deliver(b, Watch(0x222));
    TReader in(Next(b));
    EXPECT_EQ(in.Byte(), MsgNotAdmitted);
    EXPECT_EQ(in.Text(), c.Reason);
    EXPECT_TRUE(in.Whole());
    EXPECT_EQ(SpectatorCount(), c.Limit);
    EXPECT_FALSE(Watching(0x222));
  }
}

TEST_F(WatchServerTest, ASilentSpectatorIsForgottenAndItsPlaceGoesToTheNext) {
  SpectatorLimit = 1;
  Deliver(a, Watch(0x111));
  EXPECT_EQ(Next(a).at(0), MsgAdmitted);
  for (int t = 0; t < SilenceLimit; ++t) Step(1);
  EXPECT_EQ(SpectatorCount(), 0);
  Deliver(b, Watch(0x222));
  EXPECT_EQ(Next(b).at(0), MsgAdmitted);
}

TEST_F(WatchServerTest, AVersion16ServerIgnoresAWatchAndAReplayAsk) {
  Recorded(Served(), 100);
  ServeRecording(Served(), 100);
  Deliver(a, Watch(0x111));
  Next(a);
  NewestProtocol = ProtocolVersion;
  Deliver(a, Ask(0x111, 0, 0));
  ExpectNothingSentTo(a);
  ResetServerMemory();
  Deliver(a, Watch(0x111));
  ExpectNothingSentTo(a);
  EXPECT_EQ(SpectatorCount(), 0);
}

TEST_F(WatchServerTest, ASpectatorGetsTheFlushedBytesOfTheRecordingByOffsetAndTheEndOnceItIsClosed) {
  const TBytes file = Recorded(Served(), 2500);
  ServeRecording(Served(), 2100);  // the recorder has flushed this much
  const uint32_t key = AdmitAndLearnKey();
  EXPECT_NE(key, 0u);
  struct TCase {
    uint32_t Offset, Count;
  };
  for (const TCase& c : {TCase{0, 1024}, TCase{1024, 1024}, TCase{2048, 52}, TCase{2100, 0}, TCase{700, 1024}}) {
    Deliver(a, Ask(0x111, key, c.Offset));
    const TPart p = ReadPart(Next(a));
    EXPECT_TRUE(p.Whole);
    EXPECT_EQ(p.Key, key);
    EXPECT_EQ(p.Offset, c.Offset);
    EXPECT_EQ(p.Flags, 0) << "not complete while it is written";
    EXPECT_EQ(p.Bytes, Slice(file, c.Offset, c.Count)) << "at " << c.Offset;
  }
  Deliver(a, Ask(0x111, key, 2101));
  ExpectNothingSentTo(a);  // past what is flushed there is nothing to send

  ServeRecording("", 2500);  // the end record is written and the file closed
  Deliver(a, Ask(0x111, key, 2048));
  const TPart last = ReadPart(Next(a));
  EXPECT_EQ(last.Flags, ReplayComplete);
  EXPECT_EQ(last.Bytes, Slice(file, 2048, 452));

  // The next match's recording, or a continued one, goes out under another key, which an
  // ask with the old key learns.
  Recorded(Served("next"), 10);
  ServeRecording(Served("next"), 10);
  Deliver(a, Ask(0x111, key, 2500));
  const TPart intro = ReadPart(Next(a));
  EXPECT_NE(intro.Key, key);
  EXPECT_NE(intro.Key, 0u);
  EXPECT_TRUE(intro.Bytes.empty());
  ServeRecording("", 10);
  ServeRecording(Served("next"), 10);
  Deliver(a, Ask(0x111, intro.Key, 0));
  EXPECT_NE(ReadPart(Next(a)).Key, intro.Key) << "a recording opened again is a new one";
}

TEST_F(WatchServerTest, AnAskFromAnotherAddressOrSessionOrNotWholeGetsNothing) {
  Recorded(Served(), 2000);
  ServeRecording(Served(), 2000);
  const uint32_t key = AdmitAndLearnKey();
  TBytes longer = Ask(0x111, key, 0), shorter = longer;
  longer.push_back(0);
  shorter.pop_back();
  struct TCase {
    const char* What;
    TPeer* From;
    TBytes Bytes;
  };
  for (const TCase& c :
       {TCase{"the spectator's session from another address", &b, Ask(0x111, key, 0)},
        TCase{"a session not admitted", &a, Ask(0x222, key, 0)}, TCase{"no session", &a, Ask(0, key, 0)},
        TCase{"a byte too many", &a, longer}, TCase{"a byte short", &a, shorter}}) {
    SCOPED_TRACE(c.What);
    Deliver(*c.From, c.Bytes);
    ExpectNothingSentTo(a);
    ExpectNothingSentTo(b);
  }
}

// The key that brings bytes is told to each spectator at its own address alone: a
// machine that forges a spectator's address, even one admitted from an address of its
// own, gets no more than an empty part, smaller than its ask, for the bytes it asks.
TEST_F(WatchServerTest, EachSpectatorIsToldAKeyOfItsOwnAndNoOtherBringsBytes) {
  Recorded(Served(), 2000);
  ServeRecording(Served(), 2000);
  const uint32_t key = AdmitAndLearnKey();
  Deliver(b, Watch(0x222));
  EXPECT_EQ(Next(b).at(0), MsgAdmitted);
  Deliver(b, Ask(0x222, 0, 0));
  const uint32_t other = ReadPart(Next(b)).Key;
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, key);
  for (const uint32_t forged : {other, key ^ 1, key + 0x10000}) {
    SCOPED_TRACE(forged);
    const TBytes ask = Ask(0x111, forged, 0);
    Deliver(a, ask);  // as the server sees a datagram that claims a's address
    const TBytes got = Next(a);
    const TPart p = ReadPart(got);
    EXPECT_TRUE(p.Bytes.empty());
    EXPECT_EQ(p.Key, key) << "the answer goes to a, which learns its own key";
    EXPECT_LT(got.size(), ask.size());
  }
  Deliver(a, Ask(0x111, key, 0));
  EXPECT_EQ(ReadPart(Next(a)).Bytes.size(), 1024u);
}

TEST_F(WatchServerTest, AFloodOfAsksGetsAFewPartsATick) {
  Recorded(Served(), 5000);
  ServeRecording(Served(), 5000);
  const uint32_t key = AdmitAndLearnKey();
  for (int tick = 0; tick < 3; ++tick) {
    for (int i = 0; i < 200; ++i) a.Send(Ask(0x111, key, uint32_t(i % 5) * 1024));
    ASSERT_TRUE(WaitForDatagram(NetSocket));
    Step(1);
    int parts = 0;
    TBytes got;
    while (a.Receive(got, 50)) parts += got.at(0) == MsgReplayPart ? 1 : 0;
    EXPECT_EQ(parts, ReplayPartsPerTick) << "tick " << tick;
  }
}

TEST_F(WatchServerTest, AServerRecordingNothingSaysSo) {
  Deliver(a, Watch(0x111));
  Next(a);
  for (uint32_t key : {0u, 0x1234u}) {
    Deliver(a, Ask(0x111, key, 0));
    const TPart p = ReadPart(Next(a));
    EXPECT_TRUE(p.Whole);
    EXPECT_EQ(p.Key, 0u);
    EXPECT_EQ(p.Flags, ReplayUnrecorded);
    EXPECT_TRUE(p.Bytes.empty());
  }
}

TEST_F(WatchServerTest, APlayersTrafficIsTheSameWithSpectatorsButTheCount) {
  // The datagrams a seated machine of the newer protocol receives over two seconds of a
  // match, with or without spectators beside it.
  const auto play = [this](bool watched) {
    ResetGame();
    ResetServerMemory();
    Deliver(a, SessionJoin(0x999));
    Next(a);
    if (watched) {
      Deliver(b, Watch(0x111));
      Next(b);
    }
    StartSmallMatch();
    std::vector<TBytes> got;
    TBytes d;
    for (int t = 0; t < 120; ++t) {
      Step(uint8_t(t % 30));
      while (a.Receive(d, 0)) got.push_back(d);
      while (b.Receive(d, 0)) {
      }
    }
    return got;
  };
  const std::vector<TBytes> alone = play(false), watched = play(true);
  std::vector<TBytes> besides;
  int counts = 0;
  for (const TBytes& d : watched)
    if (d.at(0) == MsgWatching) {
      EXPECT_EQ(d, (TBytes{MsgWatching, 1}));
      counts += 1;
    } else {
      besides.push_back(d);
    }
  EXPECT_EQ(besides, alone);
  EXPECT_EQ(counts, 4) << "once every 30 ticks";
  for (const TBytes& d : alone) EXPECT_NE(d.at(0), MsgWatching) << "nobody watches, nothing is said of it";
}

class WatcherTest : public NetClientTest {
 protected:
  void SetUp() override {
    NetClientTest::SetUp();
    ClientWatching = true;
    ResetWatcher();
  }
  void TearDown() override {
    ClientWatching = CopyWatchedReplays = false;
    NetClientTest::TearDown();
  }
  struct TAsk {
    uint32_t Key, Offset;
    bool operator==(const TAsk&) const = default;
  };
  // The asks that reached the server since the last look, the watches left out.
  std::vector<TAsk> Asks() {
    std::vector<TAsk> asks;
    TBytes got;
    while (server.Receive(got, 1)) {  // what a tick sends is there when it ends
      if (got.at(0) == MsgWatch) continue;
      TReader in(got);
      EXPECT_EQ(in.Byte(), MsgReplayAsk);
      EXPECT_EQ(in.Long(), OwnSession());
      const uint32_t key = in.Long(), offset = in.Long();
      EXPECT_TRUE(in.Whole());
      asks.push_back({key, offset});
    }
    return asks;
  }
  // What the last tick took of the copy.
  static TBytes Taken() { return TBytes(ReplayCopy.Taken, ReplayCopy.Taken + ReplayCopy.TakenSize); }
  // Admitted to a running match, and told the key 7 of the recording.
  void StartCopy() {
    CopyWatchedReplays = true;
    Hear(Admitted(true));
    Hear(Part(7, 0, 0, {}));
    ASSERT_TRUE(ReplayCopy.Begun);
    ASSERT_EQ(ReplayCopy.Key, 7u);
    Asks();
  }
  static void Tick(uint8_t phase) {
    Phase30 = phase;
    WatcherTick();
  }
  void Hear(const TBytes& bytes) {
    Arrive(server, bytes);
    Tick(1);
  }
  static TBytes Admitted(bool running) {
    TBytes b;
    Byte(b, MsgAdmitted);
    for (int p = 1; p <= MaxSeat; ++p) {
      Text(b, p == 2 ? "Ann" : "");
      Byte(b, p);  // team
      Byte(b, p == 2 ? ControllerHuman : ControllerComputer);
      Byte(b, 1);
      Word(b, 0);
    }
    Byte(b, ModeMelee);
    Byte(b, running ? 1 : 0);
    return b;
  }
  struct TRecord {
    int Slot, Kind, Owner, X, Y;
  };
  // A state with the records in slots from 1 on, every other slot free.
  static TBytes State(uint32_t time, const std::vector<TRecord>& records) {
    TBytes b;
    Byte(b, MsgWatchState);
    for (int p = 0; p <= MaxSeat; ++p) Byte(b, p);  // levels
    Byte(b, 10);
    Word(b, 0);
    for (int slot = 1; slot <= 10; ++slot) {
      const TRecord* r = nullptr;
      for (const TRecord& e : records)
        if (e.Slot == slot) r = &e;
      Word(b, r ? 100 : 0);
      if (!r) continue;
      Byte(b, r->Kind);
      Word(b, r->X);
      Word(b, r->Y);
      Byte(b, r->Owner);
      if (r->Kind != KindFactory) continue;
      Word(b, 40);  // its production's timer...
      Byte(b, 2);   // ...and product, a Tank
    }
    Long(b, time);
    Byte(b, 0);
    for (int p = 0; p <= MaxSeat; ++p) Long(b, 1000u * p);  // energy
    return b;
  }
};

TEST_F(WatcherTest, ItAsksAtOnceAndEveryThirtyTicksAndGivesNoOrder) {
  Tick(1);
  TReader in(Next(server));
  EXPECT_EQ(in.Byte(), MsgWatch);
  EXPECT_EQ(in.Long(), OwnSession());
  EXPECT_EQ(in.Byte(), SessionVersion);
  EXPECT_EQ(in.Text(), PlayerName);
  EXPECT_TRUE(in.Whole());
  for (int t = 2; t < 30; ++t) Tick(uint8_t(t));
  Hear(Admitted(true));
  SendOrder(0, 0, 100, 100, CmdSelectRect);
  SendPauseRequest();
  SendChatLine("hello");
  ExpectNothingSentTo(server);
  Tick(SyncPhase);
  EXPECT_EQ(Next(server).at(0), MsgWatch);
}

TEST_F(WatcherTest, ItShowsEverySeatsUnitsUnderTheFogOfTheViewChosen) {
  Hear(Admitted(true));
  EXPECT_TRUE(WatchAdmitted);
  EXPECT_TRUE(MatchRunning);
  EXPECT_EQ(Players[2].Name, "Ann");
  LocalPlayer = 2;  // the view of seat 2, as the spectator's keys choose it
  FogEnabled = true;
  std::memset(Fog, 0, sizeof Fog);
  Hear(State(50, {{1, KindTank, 2, 1000, 1000}, {4, KindTank, 3, 3000, 3000}, {7, KindFactory, 3, 2000, 500}}));
  EXPECT_EQ(Units[1].Owner, 2);
  EXPECT_EQ(Units[4].Owner, 3);
  EXPECT_EQ(Units[7].Kind, KindFactory);
  EXPECT_EQ(Units[2].Hp, 0);
  EXPECT_EQ(Players[3].Energy, 3000u);
  EXPECT_EQ(Players[5].Level, 5);
  EXPECT_EQ(MatchTime, 50u);
  EXPECT_NE(Fog[Units[1].CellX * FogCells + Units[1].CellY], 0) << "seat 2's own unit lights its place";
  EXPECT_EQ(Fog[Units[4].CellX * FogCells + Units[4].CellY], 0) << "seat 3's stands in seat 2's fog";
  EXPECT_TRUE(CountersMatchTable());
}

TEST_F(WatcherTest, ARefusalAStopAndANewMatchAreTaken) {
  TBytes refusal{MsgNotAdmitted};
  Text(refusal, "The server admits no more spectators (4)");
  Hear(refusal);
  EXPECT_EQ(WatchRefusal, "The server admits no more spectators (4)");
  EXPECT_FALSE(WatchAdmitted);
  Hear(State(50, {{1, KindTank, 2, 1000, 1000}}));
  EXPECT_EQ(Units[1].Hp, 0) << "no match shown, nothing taken";

  Hear(Admitted(true));
  EXPECT_TRUE(WatchRefusal.empty());
  Hear(State(5000, {{1, KindTank, 2, 1000, 1000}}));
  EXPECT_EQ(Units[1].Hp, 100);
  Hear(State(4990, {{1, KindTick, 2, 1000, 1000}}));
  EXPECT_EQ(Units[1].Kind, KindTank) << "an overtaken state is old news";
  Hear(TBytes{MsgStopped});
  EXPECT_FALSE(MatchRunning);
  EXPECT_EQ(Units[1].Hp, 0);
  Hear(Admitted(true));
  Hear(State(10, {{3, KindTick, 4, 500, 500}}));
  EXPECT_EQ(Units[3].Owner, 4) << "the next match is shown as well";
}

TEST_F(WatcherTest, ItAsksForTheServersReplayAndTakesThePartsOnlyInOrder) {
  const TBytes file = Pattern(3000);
  CopyWatchedReplays = true;
  Hear(Admitted(true));
  EXPECT_EQ(Asks(), (std::vector<TAsk>{{0, 0}})) << "first the key of the match recorded";
  Hear(Part(7, 0, 0, {}));
  EXPECT_TRUE(ReplayCopy.Begun);
  EXPECT_EQ(Asks(), (std::vector<TAsk>{{7, 0}, {7, 1024}, {7, 2048}, {7, 3072}})) << "a few parts in flight";
  TBytes copy;
  Hear(Part(7, 1024, 0, Slice(file, 1024, 1024)));
  EXPECT_EQ(ReplayCopy.TakenSize, 0) << "a part ahead of the copy waits to be asked again";
  for (uint32_t at : {0u, 1024u}) {
    Hear(Part(7, at, 0, Slice(file, at, 1024)));
    copy.insert(copy.end(), ReplayCopy.Taken, ReplayCopy.Taken + ReplayCopy.TakenSize);
    EXPECT_FALSE(ReplayCopy.Ended);
  }
  EXPECT_EQ(Asks(), (std::vector<TAsk>{{7, 4096}, {7, 5120}})) << "each part taken is one more asked";
  Hear(Part(7, 2048, ReplayComplete, Slice(file, 2048, 952)));
  copy.insert(copy.end(), ReplayCopy.Taken, ReplayCopy.Taken + ReplayCopy.TakenSize);
  EXPECT_EQ(copy, file);
  EXPECT_TRUE(ReplayCopy.Ended);
  EXPECT_EQ(ReplayCopy.Whole, 3000u);
  Hear(Part(7, 3000, ReplayComplete, {}));
  EXPECT_FALSE(ReplayCopy.Ended) << "a whole copy ends once";
  // While the match runs, a whole copy still asks now and then, to learn a next recording.
  for (int t = 0; t < ReplayAskTicks; ++t) Tick(1);
  EXPECT_EQ(Asks(), (std::vector<TAsk>{{7, 3000}}));
}

TEST_F(WatcherTest, ABadPartIsDropped) {
  StartCopy();
  const TBytes k = Pattern(1025);
  TBytes longer = Part(7, 0, 0, Slice(k, 0, 10));
  longer.push_back(1);
  struct TCase {
    const char* What;
    TBytes Bytes;
  };
  for (const TCase& c : {TCase{"an offset past the copy", Part(7, 1024, 0, Slice(k, 0, 1024))},
                         TCase{"a count past the datagram", Part(7, 0, 0, Slice(k, 0, 50), 100)},
                         TCase{"a byte after its count", longer}, TCase{"more than a part carries", Part(7, 0, 0, k)},
                         TCase{"another key past the start of its file", Part(8, 1024, 0, Slice(k, 0, 10))},
                         TCase{"a flag no part has", Part(7, 0, 4, Slice(k, 0, 10))},
                         TCase{"no recording, with bytes", Part(0, 0, ReplayUnrecorded, Slice(k, 0, 10))},
                         TCase{"no key", Part(0, 0, 0, Slice(k, 0, 10))}}) {
    SCOPED_TRACE(c.What);
    Hear(c.Bytes);
    EXPECT_EQ(ReplayCopy.TakenSize, 0);
    EXPECT_FALSE(ReplayCopy.Begun || ReplayCopy.Ended || ReplayCopy.NoReplay);
    EXPECT_EQ(ReplayCopy.Key, 7u);
    EXPECT_EQ(ReplayCopy.Next, 0u);
  }
  Arrive(stranger, Part(7, 0, 0, Slice(k, 0, 10)));
  Tick(1);
  EXPECT_EQ(ReplayCopy.TakenSize, 0) << "a part from another machine than the server";
  Hear(Part(7, 0, 0, Slice(k, 0, 10)));
  EXPECT_EQ(Taken(), Slice(k, 0, 10));
}

// The parts of a server that loses some of them on the way: every one is asked for
// again until the copy is the file.
TEST_F(WatcherTest, LostPartsAreAskedForAgainAndTheCopyComesOutExact) {
  const TBytes file = Pattern(9000);
  StartCopy();
  TBytes copy;
  int answered = 0, ticks = 0;
  while (!ReplayCopy.Done && ticks++ < 1000) {
    for (const TAsk& ask : Asks()) {
      if (++answered % 3 == 0 || ask.Offset > file.size()) continue;  // lost on the way
      const size_t n = std::min<size_t>(ReplayPartBytes, file.size() - ask.Offset);
      const bool last = ask.Offset + n == file.size();
      server.Send(Part(7, ask.Offset, last ? ReplayComplete : 0, Slice(file, ask.Offset, n)));
    }
    WaitForDatagram(NetSocket, 5);
    Tick(1);
    copy.insert(copy.end(), ReplayCopy.Taken, ReplayCopy.Taken + ReplayCopy.TakenSize);
  }
  EXPECT_TRUE(ReplayCopy.Ended);
  EXPECT_EQ(copy, file);
}

TEST_F(WatcherTest, ACopyThatWouldGrowPastItsBoundIsGivenUp) {
  struct TCase {
    uint32_t Count;
    bool Taken;
  };
  for (const TCase& c : {TCase{1000, true}, TCase{1001, false}}) {
    ResetWatcher();
    StartCopy();
    ReplayCopy.Next = MostReplayCopy - 1000;  // as if that much had been copied
    Hear(Part(7, MostReplayCopy - 1000, 0, Pattern(c.Count)));
    EXPECT_EQ(ReplayCopy.TakenSize, c.Taken ? int(c.Count) : 0) << c.Count;
    EXPECT_EQ(ReplayCopy.Ended, !c.Taken) << c.Count;
    if (!c.Taken) {
      EXPECT_EQ(ReplayCopy.Whole, 0u) << "nothing of it is kept";
    }
  }
}

TEST_F(WatcherTest, AServerThatRecordsNothingIsToldOnceAndAskedNoMoreInThatMatch) {
  CopyWatchedReplays = true;
  Hear(Admitted(true));
  Asks();
  Hear(Part(0, 0, ReplayUnrecorded, {}));
  EXPECT_TRUE(ReplayCopy.NoReplay);
  Hear(Part(0, 0, ReplayUnrecorded, {}));
  EXPECT_FALSE(ReplayCopy.NoReplay) << "said once";
  for (int t = 0; t < 3 * ReplayAskTicks; ++t) Tick(1);
  EXPECT_TRUE(Asks().empty());
  EXPECT_FALSE(ReplayCopy.Begun);
  Hear(TBytes{MsgStopped});
  Hear(Admitted(true));
  EXPECT_EQ(Asks(), (std::vector<TAsk>{{0, 0}})) << "the next match may be recorded";
}

TEST_F(WatcherTest, AGameThatRecordsNothingCopiesNothing) {
  Hear(Admitted(true));
  for (int t = 0; t < 2 * ReplayAskTicks; ++t) Tick(1);
  Hear(Part(7, 0, 0, {}));
  EXPECT_TRUE(Asks().empty());
  EXPECT_FALSE(ReplayCopy.Begun);
}

}  // namespace
