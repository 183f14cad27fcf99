// Spectators of a live match, with bare sockets as the other machines: the server admits,
// refuses, forgets and feeds them without a seat and without touching the players'
// traffic; the watcher copies the whole table from what it is sent and sends no order.
#include <gtest/gtest.h>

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
    NetServerTest::TearDown();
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

TEST_F(WatchServerTest, AVersion16ServerIgnoresAWatch) {
  NewestProtocol = ProtocolVersion;
  Deliver(a, Watch(0x111));
  ExpectNothingSentTo(a);
  EXPECT_EQ(SpectatorCount(), 0);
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
    ClientWatching = false;
    NetClientTest::TearDown();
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

}  // namespace
