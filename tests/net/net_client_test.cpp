// The client side, with a bare socket as the server: the join and sync it sends, the
// roster, message lines and state messages it applies, the start and end of a match,
// and datagrams it must not trust.
#include "net/client.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/messages.h"
#include "core/orders.h"
#include "net_fixture.h"

namespace {

// One unit slot as the server describes it.
struct TRec {
  int Hp, Kind = 0, X = 0, Y = 0, Owner = 0, Group = 0, Selected = 0, Timer = 0, Product = 0, DestX = 0, DestY = 0;
};

// A state message in the wire format, written out field by field.
struct TStateMessage {
  uint8_t Levels[MaxSeat + 1] = {};
  int Batch = -1;  // -1: as many as there are records
  int Cursor = 0;
  std::vector<TRec> Records;
  int Cooldown = 0;
  uint32_t Time = 0, Energy = 0;
  int PausedBy = 0;

  TBytes Bytes(uint8_t receiver) const {
    TBytes b;
    Byte(b, MsgState);
    for (uint8_t level : Levels) Byte(b, level);
    Byte(b, Batch < 0 ? int(Records.size()) : Batch);
    Word(b, Cursor);
    for (const TRec& r : Records) {
      Word(b, r.Hp);
      if (r.Hp <= 0) continue;
      Byte(b, r.Kind);
      Word(b, r.X);
      Word(b, r.Y);
      Byte(b, r.Owner);
      if (r.Owner == receiver) {
        Byte(b, r.Group);
        Byte(b, r.Selected);
      }
      if (r.Kind == KindFactory) {
        Word(b, r.Timer);
        Byte(b, r.Product);
        if (r.Owner == receiver) {
          Word(b, r.DestX);
          Word(b, r.DestY);
        }
      }
    }
    Word(b, Cooldown);
    Long(b, Time);
    Long(b, Energy);
    Byte(b, PausedBy);
    return b;
  }
};

// The seats' names in the rosters of these tests: the server's, a computer's, this
// machine's in seat 3, and a closed seat's last.
const char* const SeatNames[MaxSeat + 1] = {"",   "Srv", "AI", "Ann", "AI", "AI", "AI",
                                            "AI", "AI",  "AI", "AI",  "AI", "-"};

TBytes Roster(int receiver, int team = 0, int controller = ControllerComputer) {
  TBytes b;
  Byte(b, MsgRoster);
  for (int p = 1; p <= MaxSeat; ++p) {
    Text(b, SeatNames[p]);
    Byte(b, team ? team : p);
    Byte(b, p == receiver ? ControllerHuman : controller);
    Byte(b, p % 2);
    Word(b, 10 * p);
  }
  Byte(b, receiver);
  return b;
}

TBytes Lines(uint32_t count, const std::vector<std::string>& lines) {
  TBytes b;
  Byte(b, MsgLines);
  Long(b, count);
  Byte(b, int(lines.size()));
  for (const std::string& l : lines) Text(b, l);
  return b;
}

// The client as a version-16 server sees it: our client speaking the design's protocol
// alone. The rules for what it takes in hold in either protocol.
class ClientTest : public NetClientTest {
 protected:
  void SetUp() override {
    NetClientTest::SetUp();
    NewestProtocol = ProtocolVersion;
  }
  TBytes NextAtServer() { return Next(server); }
  // A live unit, as the server's earlier messages left it (a client's own creation
  // would keep the Hp of the empty slot).
  static uint16_t Received(uint8_t kind, uint8_t owner, int16_t x, int16_t y) {
    GameType = GameSingle;
    const uint16_t s = Make(kind, owner, x, y);
    GameType = GameClient;
    return s;
  }
  void ExpectNothingSent() { ExpectNothingSentTo(server); }
};

TEST_F(ClientTest, EveryThirtyTicksItSendsAJoinInTheLobbyAndASyncInAMatch) {
  PlayerName = "Ann";
  ClientTeam = 7;
  ClientReady = true;
  AddMessage("x");
  Step(1);
  ExpectNothingSent();
  Step(0);
  EXPECT_EQ(NextAtServer(), (TBytes{MsgJoin, ProtocolVersion, 3, 'A', 'n', 'n', 7, 1, 1, 0, 0, 0}));
  MatchRunning = true;
  UnitsPerUpdate = 250;
  Step(0);
  EXPECT_EQ(NextAtServer(), (TBytes{MsgSync, 250, 1, 0, 0, 0}));

  SendOrder(-2, 300, 32767, -32768, CmdAddGroup + 1);
  EXPECT_EQ(NextAtServer(), (TBytes{MsgCommand, 0xFE, 0xFF, 0x2C, 0x01, 0xFF, 0x7F, 0x00, 0x80, 121}));
  SendPauseRequest();
  EXPECT_EQ(NextAtServer(), TBytes{MsgPause});
  SendChatLine("gg");
  EXPECT_EQ(NextAtServer(), (TBytes{MsgChat, 2, 'g', 'g'}));
  ClientConnected = false;  // nothing goes out unless connected
  SendOrder(1, 2, 3, 4, CmdMove);
  SendPauseRequest();
  SendChatLine("gg");
  ExpectNothingSent();
}

TEST_F(ClientTest, TheRosterFillsTheSeatsAndNamesThisMachinesSeat) {
  Deliver(Roster(3));
  EXPECT_EQ(LocalPlayer, 3);
  EXPECT_EQ(Players[1].Name, "Srv");
  EXPECT_EQ(Players[3].Name, "Ann");
  EXPECT_EQ(Players[3].Controller, ControllerHuman);
  EXPECT_EQ(Players[5].Team, 5);
  EXPECT_EQ(Players[5].Controller, ControllerComputer);
  EXPECT_EQ(Players[5].Ready, 1);
  EXPECT_EQ(Players[6].Ready, 0);
  EXPECT_EQ(Players[12].Silence, 120);
}

TEST_F(ClientTest, ARosterWithAnythingOutOfRangeChangesNothing) {
  TBytes truncated = Roster(3);
  truncated.pop_back();
  TBytes trailing = Roster(3);
  trailing.push_back(0);
  TBytes neutralTeam = Roster(3);  // seat 1 in the neutral seat's team 0
  neutralTeam[1 + 1 + std::strlen(SeatNames[1])] = 0;
  const struct {
    const char* name;
    TBytes bytes;
    // clang-format off
  } cases[] = {
      {"seat 0", Roster(0)},      {"seat 13", Roster(13)},
      {"team 13", Roster(3, 13)}, {"controller 3", Roster(3, 0, 3)},
      {"truncated", truncated},          {"a byte too many", trailing},
      {"team 0", neutralTeam},
  };
  // clang-format on
  for (const auto& c : cases) {
    Deliver(c.bytes);
    EXPECT_EQ(LocalPlayer, 1) << c.name;
    for (int p = 1; p <= MaxSeat; ++p) {
      EXPECT_EQ(Players[p].Name, p == 1 ? "Player" : "AI") << c.name;
      EXPECT_EQ(Players[p].Team, p) << c.name;
      EXPECT_EQ(Players[p].Silence, 0) << c.name;
    }
  }
}

TEST_F(ClientTest, OnlyTheConfiguredServerIsHeard) {
  Deliver(stranger, Roster(3));
  EXPECT_EQ(LocalPlayer, 1);
  Deliver(server, Roster(3));
  Deliver(stranger, {MsgStarted});
  EXPECT_FALSE(MatchRunning);
  Deliver(server, {MsgStarted, 0});  // not a whole message either
  EXPECT_FALSE(MatchRunning);
  Deliver(server, {MsgStarted});
  EXPECT_TRUE(MatchRunning);
  Deliver(server, {0});  // a code no client handles
  EXPECT_TRUE(MatchRunning);
}

TEST_F(ClientTest, TheServersStopEndsAMatchButNotTheLobby) {
  const uint16_t tank = Received(KindTank, 2, 500, 500);
  Deliver({MsgStopped});
  EXPECT_EQ(Units[tank].Hp, 80) << "no match runs here, nothing is reset";
  MatchRunning = true;
  AddMessage("x");
  Deliver({MsgStopped});
  EXPECT_FALSE(MatchRunning);
  EXPECT_EQ(Units[tank].Hp, 0);
  EXPECT_EQ(MessageCount, 0u);
  // The next match seats this machine anew: the roster of the last one says nothing of it.
  Deliver({MsgStarted});
  EXPECT_FALSE(MatchRunning);
}

// The roster and the start travel in two datagrams. A start heard without its roster
// must not play the match in seat 1's picture (the server's own seat): the client goes
// on joining until it learns its seat.
TEST_F(ClientTest, AStartWithoutItsRosterKeepsTheClientJoiningUntilTheRosterComes) {
  TStateMessage others;  // reads the same for any receiver
  others.Records = {{.Hp = 80, .Kind = KindTank, .X = 500, .Y = 500, .Owner = 2}};
  others.Time = 50;
  Step(0);
  EXPECT_EQ(NextAtServer()[0], MsgJoin);
  Deliver({MsgStarted});  // the roster before it was lost
  Deliver(others.Bytes(3));
  EXPECT_FALSE(MatchRunning);
  EXPECT_EQ(Units[1].Hp, 0) << "a state message shown before the seat is known";
  EXPECT_EQ(MatchTime, 0u);
  Step(0);
  EXPECT_EQ(NextAtServer()[0], MsgJoin) << "still joining";
  ExpectNothingSent();

  // The answer to that join, its two datagrams reordered on the way.
  Deliver({MsgStarted});
  EXPECT_FALSE(MatchRunning);
  Deliver(Roster(3));
  EXPECT_TRUE(MatchRunning);
  EXPECT_EQ(LocalPlayer, 3);
  TStateMessage mine;
  mine.Records = {{.Hp = 80, .Kind = KindTank, .X = 500, .Y = 500, .Owner = 3, .Group = 2, .Selected = 1}};
  mine.Time = 52;
  Deliver(mine.Bytes(3));
  EXPECT_EQ(Units[1].Owner, 3);
  EXPECT_EQ(MatchTime, 52u);
  Step(0);
  EXPECT_EQ(NextAtServer()[0], MsgSync);
  ExpectNothingSent();
}

TEST_F(ClientTest, LinesAreAddedOldestFirstAndOnlyThoseThisMachineLacks) {
  Deliver(Lines(0, {"\x02zero"}));
  EXPECT_EQ(MessageCount, 0u) << "a count not above ours changes nothing";
  Deliver(Lines(2, {"\x02one", "\x03two"}));
  EXPECT_EQ(MessageCount, 2u);
  EXPECT_EQ(MessageLines[0], "\x03two");
  EXPECT_EQ(MessageLines[1], "\x02one");
  EXPECT_EQ(MessageShowTimer, 255);
  MessageShowTimer = 0;
  Deliver(Lines(2, {"\x02one", "\x03two"}));
  EXPECT_EQ(MessageShowTimer, 0) << "the same lines again change nothing";
  // the server has not heard of our two lines yet and sends them again with a new one
  Deliver(Lines(3, {"\x02one", "\x03two", "\x04three"}));
  EXPECT_EQ(MessageCount, 3u);
  EXPECT_EQ(MessageLines[0], "\x04three");
  EXPECT_EQ(MessageLines[1], "\x03two");
  EXPECT_EQ(MessageLines[2], "\x02one");
  EXPECT_EQ(MessageLines[3], "");
  // more lines than sent are missing: all that came are added
  Deliver(Lines(40, {"\002a", "\002b"}));
  EXPECT_EQ(MessageCount, 40u);
  EXPECT_EQ(MessageLines[0], "\002b");
  EXPECT_EQ(MessageLines[2], "\x04three");

  TBytes truncated = Lines(41, {"\x02lost"});
  truncated.pop_back();
  TBytes tooMany = Lines(60, std::vector<std::string>(16, "x"));
  const TBytes none = Lines(45, {});  // would count lines that never came
  for (const TBytes& bad : {truncated, tooMany, none}) {
    Deliver(bad);
    EXPECT_EQ(MessageCount, 40u);
    EXPECT_EQ(MessageLines[0], "\002b");
  }
}

TEST_F(ClientTest, ALostServerIsShownAndAskedForTheSeatAgain) {
  MatchRunning = true;
  UnitsPerUpdate = 80;
  for (int i = 0; i < SilenceLimit - 1; ++i) Step(1);
  Deliver(stranger, {0});  // only the server's own datagrams count
  EXPECT_TRUE(ServerLost());
  Step(0);
  EXPECT_EQ(NextAtServer(), (TBytes{MsgSync, 80, 0, 0, 0, 0}));
  EXPECT_EQ(NextAtServer(), (TBytes{MsgJoin, ProtocolVersion, 6, 'P', 'l', 'a', 'y', 'e', 'r', 1, 0, 0, 0, 0, 0}));
  Deliver({0});
  EXPECT_FALSE(ServerLost());
  Step(0);
  EXPECT_EQ(NextAtServer(), (TBytes{MsgSync, 80, 0, 0, 0, 0}));
  ExpectNothingSent();
}

TEST_F(ClientTest, AChatLineGoesOutUntilItComesBackAndTheNextWaitsForIt) {
  const TBytes first = {MsgChat, 1, 'a'}, second = {MsgChat, 1, 'b'};
  SendChatLine("a");
  SendChatLine("b");
  EXPECT_EQ(NextAtServer(), first);
  ExpectNothingSent();
  Step(15);
  EXPECT_EQ(NextAtServer(), first) << "not back yet: sent again";
  Deliver(Lines(1, {"\001a"}));
  EXPECT_EQ(NextAtServer(), second) << "the first is back: the next goes out at once";
  Deliver(Lines(1, {"\001a"}));  // the same lines again
  Step(15);
  EXPECT_EQ(NextAtServer(), second);
  Deliver(Lines(3, {"\001a", "\002b", "\001b"}));  // another seat's equal line is not ours
  EXPECT_EQ(MessageCount, 3u);
  Step(15);
  ExpectNothingSent();
}

// A lobby closes a seat that fell silent for the limit; its machine may then be given
// another seat, whose roster is the one that counts.
TEST_F(ClientTest, ARosterFromBeforeTheServerFellSilentInTheLobbyCountsForNothing) {
  Deliver(Roster(3));
  for (int i = 0; i < SilenceLimit - 2; ++i) Step(1);
  Deliver({MsgStarted});
  EXPECT_TRUE(MatchRunning) << "heard within the limit";
  Deliver({MsgStopped});
  Deliver(Roster(3));
  for (int i = 0; i < SilenceLimit; ++i) Step(1);
  Deliver({MsgStarted});
  EXPECT_FALSE(MatchRunning);
  EXPECT_TRUE(JoiningMatch());
}

// The server relayed the line but this machine missed it among more lines than one
// message carries: sent again, it would be shown twice.
TEST_F(ClientTest, ALineAmongTheLinesSkippedIsNotSentAgain) {
  const std::vector<std::string> others(LinesPerMessage, "\x03x");
  SendChatLine("a");
  EXPECT_EQ(NextAtServer(), (TBytes{MsgChat, 1, 'a'}));
  for (int i = 0; i < 60; ++i) Step(1);
  Deliver(Lines(40, others));  // built well after the server had the line: it is among the 25 skipped
  EXPECT_EQ(MessageCount, 40u);
  Step(15);
  ExpectNothingSent();

  SendChatLine("b");  // just sent: the server may not have it yet
  EXPECT_EQ(NextAtServer(), (TBytes{MsgChat, 1, 'b'}));
  Deliver(Lines(80, others));
  Step(15);
  EXPECT_EQ(NextAtServer(), (TBytes{MsgChat, 1, 'b'}));
}

class ClientStateTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    MatchRunning = true;
    LocalPlayer = 2;
  }
};

TEST_F(ClientStateTest, StateMessagesWriteUnitsAndKeepTheCountersRight) {
  TStateMessage m;
  m.Levels[3] = 2;
  m.Cursor = 800;
  // clang-format off
  m.Records = {
      {.Hp = 900, .Kind = KindFactory, .X = 1000, .Y = 1100, .Owner = 2, .Group = 4, .Selected = 1, .Timer = 300,
       .Product = 2, .DestX = 1500, .DestY = 1600},                                             // slot 801
      {.Hp = 80, .Kind = KindTank, .X = 2000, .Y = 2100, .Owner = 3, .Group = 9, .Selected = 1},  // slot 1
      {.Hp = 3000, .Kind = KindGenerator, .X = 100, .Y = 200, .Owner = 0},                     // slot 2
      {.Hp = 0},                                                                              // slot 3
  };
  // clang-format on
  m.Cooldown = 55, m.Time = 4321, m.Energy = 777, m.PausedBy = 3;
  Deliver(m.Bytes(2));
  const TUnit& f = Units[801];
  EXPECT_EQ(f.Hp, 900);
  EXPECT_EQ(f.Kind, KindFactory);
  EXPECT_EQ(f.X, 1000);
  EXPECT_EQ(f.Y, 1100);
  EXPECT_EQ(f.Owner, 2);
  EXPECT_EQ(f.Selected, 1);
  EXPECT_EQ(f.DestX, 1500);
  EXPECT_EQ(f.Product, 0) << "a slot that changed kind starts afresh; production comes with its next record";
  EXPECT_EQ(f.Group, 0);
  EXPECT_EQ(Units[1].Group, 0) << "another seat's group is not sent";
  EXPECT_EQ(Units[1].Selected, 0);
  EXPECT_EQ(Units[2].Kind, KindGenerator);
  EXPECT_TRUE(CountersMatchTable());
  EXPECT_EQ(Players[2].Count[KindFactory], 1);
  EXPECT_EQ(Players[3].Army, 1);
  EXPECT_EQ(Players[3].Level, 2);
  EXPECT_EQ(Players[2].SyncCursor, 3);
  EXPECT_EQ(Players[2].SyncBatch, 4);
  EXPECT_EQ(UpdateInterval, 400);
  EXPECT_EQ(SoundsPlayed(SoundExplode), 0);
  EXPECT_EQ(Players[2].BuildCooldown, 55);
  EXPECT_EQ(MatchTime, 4321u);
  EXPECT_EQ(Players[2].Energy, 777u);
  EXPECT_EQ(PausedBy, 3);

  m.Records.resize(1);
  m.Batch = 1;
  m.Time += 2;  // the sweep comes round to the slot again, as a later message
  Deliver(m.Bytes(2));
  EXPECT_EQ(f.Product, 2);
  EXPECT_EQ(f.Timer, 300);
  EXPECT_EQ(f.Group, 4);
  EXPECT_TRUE(CountersMatchTable());

  // The Tank dies, the generator changes hands, the Factory becomes a Tick again.
  TStateMessage next;
  next.Time = 4325;
  next.Cursor = 65535;  // any cursor wraps into the table, never to slot 0
  next.Records = {{.Hp = 0}, {.Hp = 3000, .Kind = KindGenerator, .X = 100, .Y = 200, .Owner = 2, .Group = 0}};
  Deliver(next.Bytes(2));
  EXPECT_EQ(Units[1].Hp, 0);
  EXPECT_EQ(Units[1].X, 2000) << "a freed slot keeps its other fields";
  EXPECT_EQ(Units[1].Kind, KindTank);
  EXPECT_EQ(SoundsPlayed(SoundExplode, 1), 1);
  EXPECT_EQ(Units[2].Owner, 2);
  EXPECT_EQ(Units[0].Hp, 0);
  EXPECT_TRUE(CountersMatchTable());
  EXPECT_EQ(Players[2].SyncCursor, 2);
  TStateMessage last;
  last.Time = 4327;
  last.Cursor = 800;
  last.Records = {{.Hp = 150, .Kind = KindTick, .X = 1000, .Y = 1100, .Owner = 2}};
  Deliver(last.Bytes(2));
  EXPECT_EQ(Units[801].Kind, KindTick);
  EXPECT_TRUE(CountersMatchTable());
  EXPECT_EQ(Players[3].Army, 0);
  EXPECT_EQ(Players[2].Army, 1);
  EXPECT_EQ(Players[2].Count[KindGenerator], 1);
}

TEST_F(ClientStateTest, TheBatchSizeSetsTheSlideTime) {
  // 0 follows a larger batch, so that a 0 left unstored would show in the slide time
  const struct { int batch, stored, interval; } cases[] = {{80, 80, 20}, {0, 1, 1602}, {255, 255, 6}, {1, 1, 1602}};
  for (const auto& c : cases) {
    TStateMessage m;
    m.Batch = c.batch;
    m.Records.assign(size_t(c.batch), TRec{.Hp = 0});
    m.Time = 5;
    Deliver(m.Bytes(2));
    EXPECT_EQ(Players[2].SyncBatch, c.stored) << c.batch;
    EXPECT_EQ(UpdateInterval, c.interval) << c.batch;
    EXPECT_EQ(MatchTime, 5u) << c.batch << ": the trailing fields follow the records";
    MatchTime = 0;
  }
}

TEST_F(ClientStateTest, AStateMessageWithAnythingOutOfRangeChangesNothing) {
  const TRec good{.Hp = 80, .Kind = KindTank, .X = 500, .Y = 500, .Owner = 3};
  auto with = [&](TRec bad) {
    TStateMessage m;
    m.Records = {good, bad};
    m.Time = 99;
    return m.Bytes(2);
  };
  TStateMessage paused;
  paused.Records = {good};
  paused.PausedBy = 13;
  TBytes truncated = with(good);
  truncated.pop_back();
  TBytes trailing = with(good);
  trailing.push_back(0);
  TBytes shortBatch = with(good);
  shortBatch[14] = 3;  // announces three records, carries two
  const struct {
    const char* name;
    TBytes bytes;
    // clang-format off
  } cases[] = {
      {"kind 0", with({.Hp = 5, .Kind = 0, .Owner = 3})},
      {"kind 6", with({.Hp = 5, .Kind = 6, .Owner = 3})},
      {"owner 13", with({.Hp = 5, .Kind = KindTick, .Owner = 13})},
      {"owner 255", with({.Hp = 5, .Kind = KindTick, .Owner = 255})},
      {"group 10", with({.Hp = 5, .Kind = KindTick, .Owner = 2, .Group = 10})},
      {"product 3", with({.Hp = 5, .Kind = KindFactory, .Owner = 3, .Product = 3})},
      {"paused by seat 13", paused.Bytes(2)},
      {"truncated", truncated},
      {"a byte too many", trailing},
      {"fewer records than announced", shortBatch},
  };
  // clang-format on
  const uint16_t mine = Received(KindTick, 2, 700, 700);
  Units[mine].Group = 3;
  TUnit before[MaxUnits + 1];
  std::memcpy(before, Units, sizeof Units);
  for (const auto& c : cases) {
    Deliver(c.bytes);
    EXPECT_EQ(std::memcmp(before, Units, sizeof Units), 0) << c.name;
    EXPECT_TRUE(CountersMatchTable()) << c.name;
    EXPECT_EQ(MatchTime, 0u) << c.name;
    EXPECT_EQ(PausedBy, 0) << c.name;
    EXPECT_EQ(Players[2].SyncCursor, 0) << c.name;
  }
  Deliver(with({.Hp = 5, .Kind = KindTick, .X = 600, .Y = 600, .Owner = 2, .Group = 9}));
  EXPECT_EQ(Units[mine].Kind, KindTank) << "the same message with good values is taken";
  EXPECT_EQ(Units[mine].Owner, 3);
  EXPECT_EQ(Units[mine + 1].Hp, 5);
  EXPECT_EQ(Units[mine + 1].Owner, 2);
  EXPECT_EQ(MatchTime, 99u);
  EXPECT_TRUE(CountersMatchTable());
}

// Messages overtake each other on the way; the client shows none older than the
// newest it took, so the match clock never steps back. While paused the clock stands
// still, and every message of the pause carries the same time.
TEST_F(ClientStateTest, AStateMessageOlderThanTheNewestTakenIsOldNews) {
  // Each message carries one record (a free slot), so the next in the sweep starts one
  // slot on; each has an energy of its own to show whether it was taken.
  const struct {
    const char* name;
    uint32_t time;
    int cursor, pausedBy;
    bool taken;
    // clang-format off
  } cases[] = {
      {"newer", 1000, 0, 0, true},
      {"overtaken on the way", 998, 800, 0, false},
      {"a pause begins at the same time", 1000, 1, 3, true},
      {"the same time, one message lost before it", 1000, 3, 3, true},
      {"the same time, from before the pause", 1000, 0, 0, false},
      {"a copy of the last", 1000, 3, 3, false},
      {"older", 999, 4, 0, false},
      {"the clock runs again", 1001, 4, 0, true},
      {"as old as a datagram can be", 701, 5, 0, false},
  };
  // clang-format on
  uint32_t time = 0, energy = 0;
  int pausedBy = 0;
  for (const auto& c : cases) {
    TStateMessage m;
    m.Cursor = c.cursor;
    m.Records = {{.Hp = 0}};
    m.Time = c.time;
    m.Energy = uint32_t(&c - cases) + 1;
    m.PausedBy = c.pausedBy;
    Deliver(m.Bytes(2));
    if (c.taken) time = c.time, energy = m.Energy, pausedBy = c.pausedBy;
    EXPECT_EQ(MatchTime, time) << c.name;
    EXPECT_EQ(Players[2].Energy, energy) << c.name;
    EXPECT_EQ(PausedBy, pausedBy) << c.name;
  }

  // Older than any delay: the server began a match anew, and this machine missed the
  // end of the old one. It ends it here and joins the new one, whose roster may seat it
  // elsewhere, rather than play on in the old match's picture and line count.
  MessageCount = 40;
  TStateMessage m;
  m.Cursor = 5;
  m.Records = {{.Hp = 0}};
  m.Time = 700;
  Deliver(m.Bytes(2));
  EXPECT_FALSE(MatchRunning);
  EXPECT_TRUE(JoiningMatch());
  EXPECT_EQ(MessageCount, 0u);
  EXPECT_EQ(MatchTime, 0u);
}

// The link came back just before the server gave the seat to the computer: one state
// message arrived, then nothing. The client asks for its seat at its next turn rather
// than after another silence limit.
TEST_F(ClientStateTest, ASeatSilentRightAfterTheLinkReturnedIsAskedForAtTheNextTurn) {
  ClientTeam = 7;
  Players[2].Team = 4;  // the team the server gave the seat
  for (int i = 0; i < SilenceLimit - 20; ++i) Step(1);
  TStateMessage m;
  m.Time = 10;
  Deliver(m.Bytes(2));
  for (int i = 0; i < 29; ++i) Step(1);
  Step(0);
  EXPECT_EQ(NextAtServer()[0], MsgSync);
  TReader join(NextAtServer());
  EXPECT_EQ(join.Byte(), MsgJoin);
  EXPECT_EQ(join.Byte(), ProtocolVersion);
  EXPECT_EQ(join.Text(), "Player");
  EXPECT_EQ(join.Byte(), 4) << "the join asks for the seat as it plays";
  ExpectNothingSent();
}

// The player's own selection shows in the frame it is made. Until the server has surely
// run it, the server's records of this seat's units are older than it; after that they
// are the truth again, also when the order never arrived.
TEST_F(ClientStateTest, OwnSelectionShowsAtOnceAndTheServersAgainAfterARoundTrip) {
  const uint16_t a = Received(KindTank, 2, 500, 500), b = Received(KindTank, 2, 900, 900);
  const uint16_t theirs = Received(KindTank, 3, 510, 510);
  Units[b].Selected = 1;
  SendOrder(400, 400, 600, 600, CmdSelectRect);
  EXPECT_EQ(NextAtServer()[0], MsgCommand);
  EXPECT_EQ(Units[a].Selected, 1);
  EXPECT_EQ(Units[b].Selected, 0);
  EXPECT_EQ(Units[theirs].Selected, 0);
  SendOrder(0, 0, 0, 0, CmdAssignGroup + 4);  // the drag's units become group 4
  SendOrder(850, 850, 950, 950, CmdSelectRect);
  SendOrder(0, 0, 0, 0, CmdSelectGroup + 4);  // and group 4 is selected again
  EXPECT_EQ(Units[a].Group, 4);
  EXPECT_EQ(Units[a].Selected, 1);
  EXPECT_EQ(Units[b].Selected, 0);

  // The server's records as they stood before it ran any of it; this time none arrived.
  TStateMessage before;
  before.Records = {{.Hp = 80, .Kind = KindTank, .X = 500, .Y = 500, .Owner = 2, .Group = 0, .Selected = 0},
                    {.Hp = 80, .Kind = KindTank, .X = 900, .Y = 900, .Owner = 2, .Group = 0, .Selected = 1},
                    {.Hp = 80, .Kind = KindTank, .X = 510, .Y = 510, .Owner = 3}};
  uint32_t time = 1;
  int held = 0;
  for (; Units[a].Selected == 1 && held < 1000; ++held) {
    before.Time = time++;
    Deliver(before.Bytes(2));
    if (Units[a].Selected == 1) {
      EXPECT_EQ(Units[a].Group, 4);
    }
  }
  EXPECT_GE(held, 30) << "a round trip at the worst delays measured is about 31 ticks";
  EXPECT_LE(held, 60);
  EXPECT_EQ(Units[a].Group, 0);
  EXPECT_EQ(Units[b].Selected, 1);
}

}  // namespace
