// The server side, with bare sockets as the remote machines: seats, joins, orders,
// pause requests, chat, the roster, state messages and message lines, the silence
// time-out, and datagrams from machines that should not be heard.
#include "net/server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/messages.h"
#include "core/orders.h"
#include "net_fixture.h"

namespace {

TBytes Join(const std::string& name, int team, bool ready, uint32_t count, int version = ProtocolVersion) {
  TBytes b;
  Byte(b, MsgJoin);
  Byte(b, version);
  Text(b, name);
  Byte(b, team);
  Byte(b, ready);
  Long(b, count);
  return b;
}

TBytes Sync(int batch, uint32_t count) {
  TBytes b;
  Byte(b, MsgSync);
  Byte(b, batch);
  Long(b, count);
  return b;
}

TBytes Command(int x1, int y1, int x2, int y2, int code) {
  TBytes b;
  Byte(b, MsgCommand);
  Word(b, x1);
  Word(b, y1);
  Word(b, x2);
  Word(b, y2);
  Byte(b, code);
  return b;
}

TBytes Chat(const std::string& text) {
  TBytes b;
  Byte(b, MsgChat);
  Text(b, text);
  return b;
}

struct TRosterSeat {
  std::string Name;
  uint8_t Team, Controller;
  bool Ready;
  int16_t Silence;
};

struct TRoster {
  TRosterSeat Seats[MaxSeat + 1];
  uint8_t Receiver;
};

bool ReadRoster(const TBytes& b, TRoster& r) {
  TReader in(b);
  if (in.Byte() != MsgRoster) return false;
  for (int p = 1; p <= MaxSeat; ++p) {
    TRosterSeat& s = r.Seats[p];
    s.Name = in.Text();
    s.Team = in.Byte();
    s.Controller = in.Byte();
    s.Ready = in.Byte() != 0;
    s.Silence = int16_t(in.Word());
  }
  r.Receiver = in.Byte();
  return in.Whole();
}

struct TLines {
  uint32_t Count;
  std::vector<std::string> Lines;
};

bool ReadLines(const TBytes& b, TLines& l) {
  TReader in(b);
  if (in.Byte() != MsgLines) return false;
  l.Count = in.Long();
  const int n = in.Byte();
  l.Lines.clear();
  for (int i = 0; i < n; ++i) l.Lines.push_back(in.Text());
  return in.Whole();
}

class ServerTest : public NetServerTest {
 protected:
  // Server ticks enough for a machine answered before to be answered again.
  static void NextSecond() {
    for (int i = 0; i < 62; ++i) Step(1);
  }
  static TRoster NextRoster(const TPeer& p) {
    TRoster r{};
    EXPECT_TRUE(ReadRoster(Next(p), r)) << "not a whole roster";
    return r;
  }
  // Seats the machine with a join and takes the roster that answers it.
  static uint8_t Seat(const TPeer& p, const std::string& name, int team = 1) {
    Deliver(p, Join(name, team, true, 0));
    return NextRoster(p).Receiver;
  }
};

TEST_F(ServerTest, AJoinTakesTheFirstSeatNoHumanHoldsAndIsAnsweredWithTheRoster) {
  Deliver(a, Join("Ann", 5, true, 0));
  const TRoster r = NextRoster(a);
  EXPECT_EQ(r.Receiver, 2) << "seat 1 is the server's own";
  EXPECT_EQ(r.Seats[1].Name, "Player");
  EXPECT_EQ(r.Seats[1].Controller, ControllerHuman);
  EXPECT_EQ(r.Seats[2].Name, "Ann");
  EXPECT_EQ(r.Seats[2].Team, 5);
  EXPECT_EQ(r.Seats[2].Controller, ControllerHuman);
  EXPECT_TRUE(r.Seats[2].Ready);
  EXPECT_EQ(r.Seats[3].Name, "AI");
  EXPECT_EQ(r.Seats[3].Controller, ControllerComputer);
  EXPECT_EQ(r.Seats[3].Team, 3);
  EXPECT_EQ(Players[2].PeerHost, Loopback());
  EXPECT_EQ(Players[2].PeerPort, a.Port());

  EXPECT_EQ(Seat(b, "Bob"), 3);
  Players[2].Silence = 50;
  NextSecond();
  Deliver(a, Join("Anna", 7, false, 0));  // the same machine again keeps its seat
  EXPECT_EQ(NextRoster(a).Receiver, 2);
  EXPECT_EQ(Players[2].Name, "Anna");
  EXPECT_EQ(Players[2].Team, 7);
  EXPECT_EQ(Players[2].Ready, 0);
  EXPECT_EQ(Players[2].Silence, 0);
  EXPECT_EQ(Players[4].Controller, ControllerComputer);
}

// Each answer is a roster of about 170 bytes, ten times a join: a machine that joins
// every tick, or from another port each time, is answered at most once a second.
TEST_F(ServerTest, InTheLobbyAMachineIsAnsweredAtMostOnceASecond) {
  int answers = 0;
  for (int tick = 0; tick < 124; ++tick) {
    Deliver(a, Join("Ann", 2, tick % 2 == 0, 0));
    if (tick == 0 || tick == 62) {
      EXPECT_EQ(NextRoster(a).Receiver, 2) << "tick " << tick;
      ++answers;
    }
  }
  ExpectNothingSentTo(a);
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(Players[2].Ready, 0) << "every join is taken in all the same";
  EXPECT_EQ(Seat(b, "Bob"), 3) << "another machine's first answer comes at once";

  // A seat closed by a join we cannot speak with and taken again: still one answer.
  Deliver(a, Join("Ann", 2, true, 0));
  EXPECT_EQ(NextRoster(a).Receiver, 2) << "a second since the last";
  Deliver(a, Join("Ann", 2, true, 0, 17));
  Deliver(a, Join("Ann", 2, true, 0));
  EXPECT_EQ(Players[2].Controller, ControllerHuman);
  ExpectNothingSentTo(a);
}

// What the dedicated server's start rule asks of a seat: did its machine say "not
// ready" to this server, in a lobby join the step took, since it took the seat?
TEST_F(ServerTest, AJoinThatSaysNotReadyIsRememberedUntilTheSeatIsTakenAnew) {
  // The player stepped back and said Y again, both joins taken by one step or two.
  a.Send(Join("Ann", 2, false, 0));
  Arrive(a, Join("Ann", 2, true, 0));
  Step(1);
  Step(1);
  EXPECT_EQ(NextRoster(a).Receiver, 2);
  ExpectNothingSentTo(a);  // one answer a second
  EXPECT_EQ(Players[2].Ready, 1);
  EXPECT_TRUE(SaidNotReady(2));
  EXPECT_EQ(Seat(b, "Bob"), 3);
  EXPECT_FALSE(SaidNotReady(3)) << "a flag the machine came in with";

  // The seat falls silent and the machine takes it again, still ready.
  Players[2].Controller = ControllerClosed;
  SetSeatController(2);
  NextSecond();
  EXPECT_EQ(Seat(a, "Ann"), 2);
  EXPECT_FALSE(SaidNotReady(2));
  // A not-ready join during a match is no Y given in a lobby.
  MatchRunning = true;
  Deliver(a, Join("Ann", 2, false, 0));
  EXPECT_FALSE(SaidNotReady(2));
}

TEST_F(ServerTest, AStoppingServerTellsEverySeatedMachineAndNoOther) {
  EXPECT_EQ(Seat(a, "Ann"), 2);
  EXPECT_EQ(Seat(b, "Bob"), 3);
  Players[3].Controller = ControllerComputer;  // Bob's seat went to the computer
  SetSeatController(3);
  SendStopped();
  for (int copy = 0; copy < 3; ++copy) EXPECT_EQ(Next(a), TBytes{MsgStopped});
  ExpectNothingSentTo(a);
  ExpectNothingSentTo(b);
}

TEST_F(ServerTest, ASeatHeldByNoHumanCanBeTakenAndCoopPutsEveryoneInTeamOne) {
  LocalPlayer = 3;
  Players[1].Controller = ControllerClosed;
  Players[2].Controller = ControllerHuman;  // another machine's
  Players[2].PeerHost = 99;
  GameMode = ModeCoop;
  EXPECT_EQ(Seat(a, "Ann", 6), 1);
  EXPECT_EQ(Players[1].Team, 1);
  EXPECT_EQ(Seat(b, "Bob", 6), 4);
}

TEST_F(ServerTest, AMachineWithoutASeatIsAdmittedOnlyByAWholeJoinOfOurVersion) {
  TBytes truncated = Join("Ann", 2, true, 0);
  truncated.pop_back();
  TBytes trailing = Join("Ann", 2, true, 0);
  trailing.push_back(0);
  const struct {
    const char* name;
    TBytes bytes;
  } cases[] = {
      {"unknown code", {0}},
      {"chat", Chat("hi")},
      {"command", Command(1, 2, 3, 4, CmdBuyUpgrade)},
      {"pause", {MsgPause}},
      {"empty datagram", {}},
      {"old version", Join("Ann", 2, true, 0, 15)},
      {"team 0", Join("Ann", 0, true, 0)},
      {"team 13", Join("Ann", 13, true, 0)},
      {"truncated join", truncated},
      {"join with a byte too many", trailing},
  };
  for (const auto& c : cases) {
    Deliver(a, c.bytes);
    for (uint8_t p = 2; p <= MaxSeat; ++p) EXPECT_EQ(Players[p].Controller, ControllerComputer) << c.name;
    EXPECT_EQ(MessageCount, 0u) << c.name;
    ExpectNothingSentTo(a);
  }
  Deliver(a, Sync(80, 0));  // still playing a match this server has ended: told it is over
  EXPECT_EQ(Next(a), TBytes{MsgStopped});
  EXPECT_EQ(Players[2].Controller, ControllerComputer);

  EXPECT_EQ(Seat(a, "Ann"), 2);
}

TEST_F(ServerTest, AMachineOfAnotherVersionLosesTheSeatItHeld) {
  ASSERT_EQ(Seat(a, "Ann"), 2);
  Deliver(a, Join("Ann", 2, true, 0, 17));
  EXPECT_EQ(Players[2].Controller, ControllerClosed);
  EXPECT_EQ(Players[2].Name, "-");
  ExpectNothingSentTo(a);
  Deliver(b, Join("Bob", 2, true, 0));
  const TRoster r = NextRoster(b);
  EXPECT_EQ(r.Receiver, 2) << "the closed seat is free again";
  EXPECT_EQ(r.Seats[2].Name, "Bob");
}

TEST_F(ServerTest, AFullLobbyAdmitsNobody) {
  for (uint8_t p = 2; p <= MaxSeat; ++p) {
    Players[p].Controller = ControllerHuman;
    Players[p].PeerHost = p;  // machines elsewhere
  }
  Deliver(a, Join("Ann", 2, true, 0));
  ExpectNothingSentTo(a);
  for (uint8_t p = 2; p <= MaxSeat; ++p) EXPECT_EQ(Players[p].PeerHost, p);
}

// A start goes out to every seated machine at once, its roster first, and counts as
// the answer to its next join.
TEST_F(ServerTest, TheStartIsToldToEverySeatedMachineAtOnce) {
  ASSERT_EQ(Seat(a, "Ann", 4), 2);
  ASSERT_EQ(Seat(b, "Bob", 5), 3);
  MatchRunning = true;
  TellMatchStart();
  for (const auto& [peer, seat] : {std::pair{&a, 2}, std::pair{&b, 3}}) {
    EXPECT_EQ(NextRoster(*peer).Receiver, seat);
    EXPECT_EQ(Next(*peer), TBytes{MsgStarted});
  }
  Deliver(a, Join("Ann", 4, true, 0));
  ExpectNothingSentTo(a);
}

TEST_F(ServerTest, DuringAMatchOnlySeatedMachinesAreHeard) {
  ASSERT_EQ(Seat(a, "Ann", 4), 2);
  MatchRunning = true;
  Deliver(b, Join("Bob", 3, true, 0));
  ExpectNothingSentTo(b);
  EXPECT_EQ(Players[3].Controller, ControllerComputer);
  Deliver(b, Sync(80, 0));
  ExpectNothingSentTo(b);

  // The machine has not seen the start yet: its join is answered at once, though the
  // lobby answered it within the second, and a second join within it is not.
  Deliver(a, Join("Ann", 4, true, 0));
  EXPECT_EQ(NextRoster(a).Receiver, 2);
  EXPECT_EQ(Next(a), TBytes{MsgStarted});
  Deliver(a, Join("Ann", 4, true, 0));
  ExpectNothingSentTo(a);
  Deliver(a, Sync(120, 0));
  EXPECT_EQ(Players[2].SyncBatch, 120);
  Deliver(a, Sync(0, 0));
  EXPECT_EQ(Players[2].SyncBatch, 1) << "a machine that asks for none gets one";
  ExpectNothingSentTo(a);

  MatchRunning = false;  // the match is over: a sync is answered with the news
  Deliver(a, Sync(80, 0));
  EXPECT_EQ(Next(a), TBytes{MsgStopped});
  ResetMatch();  // and after the reset the machine takes a seat anew, with nothing confirmed
  Players[2].MessagesAcked = 5;
  Deliver(a, Sync(80, 0));
  EXPECT_EQ(Next(a), TBytes{MsgStopped});
  EXPECT_EQ(Players[2].Controller, ControllerComputer);
  NextSecond();
  EXPECT_EQ(Seat(a, "Ann"), 2);
  EXPECT_EQ(Players[2].MessagesAcked, 0u);
}

TEST_F(ServerTest, AnOrderIsStoredInTheSendersSeatAndRunByTheNextTick) {
  ASSERT_EQ(Seat(a, "Ann"), 2);
  const uint16_t tank = Make(KindTank, 2, 1000, 1000);
  const uint16_t other = Make(KindTank, 3, 1000, 1040);
  Deliver(a, Command(900, 900, 1100, 1100, CmdSelectRect));
  EXPECT_EQ(Players[2].Command, 0) << "no orders in the lobby";
  MatchRunning = true;
  Deliver(a, Command(900, 900, 1100, 1100, CmdSelectRect));
  EXPECT_EQ(Players[2].Command, CmdSelectRect);
  EXPECT_EQ(Players[2].CmdX1, 900);
  EXPECT_EQ(Players[2].CmdY2, 1100);
  TBytes truncated = Command(0, 0, 0, 0, CmdMove);
  truncated.pop_back();
  Deliver(a, truncated);
  EXPECT_EQ(Players[2].Command, CmdSelectRect) << "a truncated order is not taken";
  Frame();
  EXPECT_EQ(Players[2].Command, 0);
  EXPECT_TRUE(Units[tank].Selected);
  EXPECT_FALSE(Units[other].Selected) << "only the sender's units";

  Deliver(a, Command(3000, 3100, 0, 0, CmdMove));
  Deliver(a, Command(2000, 2100, 0, 0, CmdMove));  // replaces the first before the tick
  Frame();
  EXPECT_EQ(Units[tank].DestX, 2000);
  EXPECT_EQ(Units[tank].DestY, 2100);
}

TEST_F(ServerTest, HostileOrdersCannotReachOtherSeatsOrTheMapsEdge) {
  ASSERT_EQ(Seat(a, "Ann"), 2);
  MatchRunning = true;
  PlaceBase(1500, 4000, 2);
  PlaceBase(4500, 500, 1);
  Players[2].Energy = 100000;
  const int16_t extremes[][4] = {
      {-32768, -32768, 32767, 32767}, {32767, 32767, -32768, -32768}, {0, 0, 0, 0},
      {-1, 32767, -32768, 1},         {1500, 4000, 1500, 4000},       {32767, -32768, 32767, -32768},
  };
  for (int code = 0; code <= 255; ++code) {
    const int16_t* e = extremes[code % 6];
    Deliver(a, Command(e[0], e[1], e[2], e[3], code));
    Frame();
    if (code % 20 == 0) Deliver(a, Command(-32768, -32768, 32767, 32767, CmdSelectRect));  // select everything again
    Frame();
  }
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_TRUE(CountersMatchTable());
  for (uint16_t u = 1; u <= MaxUnits; ++u) {
    const TUnit& n = Units[u];
    if (n.Hp <= 0) continue;
    EXPECT_TRUE(n.Owner == 1 || n.Owner == 2) << "slot " << u;
    EXPECT_GE(n.X, 1) << "slot " << u;
    EXPECT_LE(n.X, MapSize) << "slot " << u;
    EXPECT_GE(n.Y, 1) << "slot " << u;
    EXPECT_LE(n.Y, MapSize) << "slot " << u;
    EXPECT_LE(n.Group, 9) << "slot " << u;
    if (n.Owner == 1) {
      EXPECT_EQ(n.Selected, 0) << "slot " << u;
      EXPECT_EQ(n.Group, 0) << "slot " << u;
    }
  }
  EXPECT_EQ(Players[1].Energy, 200u);
  EXPECT_EQ(Players[1].Level, 0);
  EXPECT_GT(Players[2].Level, 0) << "the upgrade order was among them";
}

TEST_F(ServerTest, PauseRequestsTakeAndLiftOnlyARemotePause) {
  ASSERT_EQ(Seat(a, "Ann"), 2);
  ASSERT_EQ(Seat(b, "Bob"), 3);
  Deliver(a, {MsgPause});
  EXPECT_EQ(PausedBy, 0) << "no pause in the lobby";
  MatchRunning = true;
  const struct {
    const TPeer* from;
    uint8_t before, after;
  } steps[] = {
      {&a, 0, 2}, {&a, 2, 0}, {&a, 0, 2}, {&b, 2, 3}, {&a, 3, 2}, {&a, 2, 0}, {&a, 1, 1}, {&b, 1, 1},
  };
  for (const auto& s : steps) {
    PausedBy = s.before;
    Deliver(*s.from, {MsgPause});
    EXPECT_EQ(PausedBy, s.after) << "from " << int(s.before);
  }
}

TEST_F(ServerTest, ChatLinesEnterTheListAndGoOutUntilConfirmed) {
  ASSERT_EQ(Seat(a, "Ann"), 2);
  ASSERT_EQ(Seat(b, "Bob"), 3);
  Deliver(a, Chat("hello"));
  EXPECT_EQ(MessageCount, 1u);
  EXPECT_EQ(MessageLines[0], "\x02hello");
  Step(2);
  ExpectNothingSentTo(a);  // lines go out every 30 ticks only
  Step(0);
  for (const TPeer* p : {&a, &b}) {
    TLines l;
    ASSERT_TRUE(ReadLines(Next(*p), l));
    EXPECT_EQ(l.Count, 1u);
    EXPECT_EQ(l.Lines, std::vector<std::string>{"\x02hello"});
  }

  for (int i = 2; i <= 40; ++i) {  // the server's player types them, one a tick
    AddMessage("\x01line " + std::to_string(i));
    Step(1);
  }
  Players[2].MessagesAcked = 10;
  Players[3].MessagesAcked = 38;
  Step(0);
  // A machine that lacks more lines than one message holds gets the oldest it lacks,
  // with the count they bring it to, and the rest once it has confirmed them.
  TLines l;
  ASSERT_TRUE(ReadLines(Next(a), l));
  EXPECT_EQ(l.Count, 25u);
  ASSERT_EQ(l.Lines.size(), 15u);
  EXPECT_EQ(l.Lines.front(), "\x01line 11");  // oldest first
  EXPECT_EQ(l.Lines.back(), "\x01line 25");
  ASSERT_TRUE(ReadLines(Next(b), l));
  EXPECT_EQ(l.Count, 40u);
  EXPECT_EQ(l.Lines, (std::vector<std::string>{"\x01line 39", "\x01line 40"}));
  Players[2].MessagesAcked = 25;
  Step(0);
  ASSERT_TRUE(ReadLines(Next(a), l));
  EXPECT_EQ(l.Count, 40u);
  ASSERT_EQ(l.Lines.size(), 15u);
  EXPECT_EQ(l.Lines.front(), "\x01line 26");
  Next(b);
  NextSecond();

  Deliver(a, Join("Ann", 1, true, 41));  // more than the list holds: not a confirmation
  EXPECT_EQ(Players[2].MessagesAcked, 25u);
  Deliver(a, Join("Ann", 1, true, 9));  // fewer than confirmed before: ignored too
  EXPECT_EQ(Players[2].MessagesAcked, 25u);
  Deliver(a, Join("Ann", 1, true, 40));
  EXPECT_EQ(Players[2].MessagesAcked, 40u);
  NextRoster(a);  // the first of the joins was answered, the others within its second not
  Step(0);
  ExpectNothingSentTo(a);
  MatchRunning = true;
  AddMessage("\x01new");
  Deliver(a, Sync(80, 40));  // a sync confirms as a join does
  Players[2].SyncBatch = 0;
  Step(0);
  Next(a);  // the state message comes first
  ASSERT_TRUE(ReadLines(Next(a), l));
  EXPECT_EQ(l.Count, 41u);
  EXPECT_EQ(l.Lines, std::vector<std::string>{"\x01new"});
}

// A machine far behind: lines that all landed in one tick, more than the message list
// holds, reach it every one, once and in order, as far back as the server keeps them.
TEST_F(ServerTest, AMachineThatLacksManyLinesGetsEachOnceAndInOrder) {
  ASSERT_EQ(Seat(a, "Ann"), 2);
  ASSERT_EQ(Seat(b, "Bob"), 3);
  constexpr int Sent = 300, Kept = 256;
  for (int i = 1; i < Sent; ++i) b.Send(Chat("l" + std::to_string(i)));
  Arrive(b, Chat("l" + std::to_string(Sent)));
  Step(1);
  ASSERT_EQ(MessageCount, uint32_t(Sent));
  Players[3].MessagesAcked = Sent;  // Bob's machine is not the one behind

  std::vector<std::string> got;
  for (int round = 0; round < 30 && Players[2].MessagesAcked < MessageCount; ++round) {
    Step(0);
    TLines l;
    ASSERT_TRUE(ReadLines(Next(a), l));
    EXPECT_EQ(l.Count, Players[2].MessagesAcked + l.Lines.size() + (round == 0 ? Sent - Kept : 0)) << "round " << round;
    got.insert(got.end(), l.Lines.begin(), l.Lines.end());
    Players[2].MessagesAcked = l.Count;  // as the machine's next sync confirms
  }
  std::vector<std::string> expected;
  for (int i = Sent - Kept + 1; i <= Sent; ++i) expected.push_back("\x03l" + std::to_string(i));
  EXPECT_EQ(got, expected);
  Step(0);
  ExpectNothingSentTo(a);
}

// Nobody can type more than 8 characters of a name or 79 of a chat line; longer ones
// from a peer are cut, so that relaying them never overflows a string's length byte.
TEST_F(ServerTest, OverlongNamesAndChatLinesAreCut) {
  Deliver(a, Join(std::string(20, 'n'), 2, true, 0));
  const uint8_t s = 2;
  ASSERT_EQ(Players[s].Controller, ControllerHuman);
  EXPECT_EQ(Players[s].Name, std::string(8, 'n'));
  Deliver(a, Chat(std::string(255, 'c')));
  ASSERT_EQ(MessageCount, 1u);
  EXPECT_EQ(MessageLines[0], std::string(1, char(s)) + std::string(79, 'c'));
}

TEST_F(ServerTest, StateMessagesSweepTheUnitTableForEachSeat) {
  ASSERT_EQ(Seat(a, "Ann"), 2);
  ASSERT_EQ(Seat(b, "Bob"), 3);
  MatchRunning = true;
  for (int i = 0; i < 60; ++i) Make(KindTank, 4, int16_t(100 + 10 * i), 200);
  for (int i = 0; i < 20; ++i) Make(KindTick, 5, int16_t(100 + 10 * i), 300);
  Players[4].Level = 3;
  Players[2].BuildCooldown = 77, Players[2].Energy = 123456;
  MatchTime = 9999, PausedBy = 3;
  Deliver(a, Sync(80, 0));
  Deliver(b, Sync(0, 0));

  Step(0);
  const TBytes first = Next(a);
  EXPECT_EQ(first.size(), 668u) << "80 units of other seats";
  TReader in(first);
  EXPECT_EQ(in.Byte(), MsgState);
  for (int p = 0; p <= MaxSeat; ++p) EXPECT_EQ(in.Byte(), p == 4 ? 3 : 0) << "level of seat " << p;
  EXPECT_EQ(in.Byte(), 80);
  EXPECT_EQ(in.Word(), 0);
  for (int slot = 1; slot <= 80; ++slot) {
    EXPECT_EQ(int16_t(in.Word()), Units[slot].Hp);
    EXPECT_EQ(in.Byte(), Units[slot].Kind);
    EXPECT_EQ(int16_t(in.Word()), Units[slot].DrawX);
    EXPECT_EQ(int16_t(in.Word()), Units[slot].DrawY);
    EXPECT_EQ(in.Byte(), slot <= 60 ? 4 : 5);
  }
  EXPECT_EQ(in.Word(), 77);
  EXPECT_EQ(in.Long(), 9999u);
  EXPECT_EQ(in.Long(), 123456u);
  EXPECT_EQ(in.Byte(), 3);
  EXPECT_TRUE(in.Whole());
  EXPECT_EQ(Players[2].SyncCursor, 80);

  const TBytes one = Next(b);  // its own batch and cursor
  EXPECT_EQ(one.size(), 1u + 13 + 1 + 2 + 8 + 11);
  EXPECT_EQ(Players[3].SyncCursor, 1);

  Step(1);
  ExpectNothingSentTo(a);  // every second tick only
  Players[2].SyncCursor = 790;
  Players[2].SyncBatch = 20;
  Step(2);
  TReader wrap(Next(a));
  wrap.Skip(1 + 13);
  EXPECT_EQ(wrap.Byte(), 20);
  EXPECT_EQ(wrap.Word(), 790);
  for (int k = 0; k < 11; ++k) EXPECT_EQ(wrap.Word(), 0) << "free slots 791..801";
  for (int slot = 1; slot <= 9; ++slot) {
    EXPECT_EQ(int16_t(wrap.Word()), Units[slot].Hp) << "slot " << slot << " after the wrap";
    wrap.Skip(6);
  }
  wrap.Skip(11);
  EXPECT_TRUE(wrap.Whole());
  EXPECT_EQ(Players[2].SyncCursor, 9);
  Next(b);
}

TEST_F(ServerTest, ASilentMachineLosesItsSeatAfterThreeHundredTicks) {
  for (const bool match : {false, true}) {
    SCOPED_TRACE(match ? "match" : "lobby");
    ResetGame();
    ResetMatch();
    GameType = GameServer;
    ASSERT_EQ(Seat(a, "Ann"), 2);
    MatchRunning = match;
    for (int i = 0; i < 299; ++i) Frame();
    EXPECT_EQ(Players[2].Controller, ControllerHuman);
    Deliver(a, {0});  // any datagram from the machine shows it is there
    EXPECT_EQ(Players[2].Silence, 0);
    for (int i = 0; i < 299; ++i) Frame();
    EXPECT_EQ(Players[2].Controller, ControllerHuman);
    Frame();
    EXPECT_EQ(Players[2].Controller, match ? ControllerComputer : ControllerClosed);
    EXPECT_EQ(Players[2].Name, match ? "AI" : "-");
  }
}

// A network that loses, repeats and reorders datagrams, and games that are restarted.

// Frames until the server's silence rule hands seat s to the computer.
void FallSilent(uint8_t s) {
  for (int i = 0; i < 300 && Players[s].Controller == ControllerHuman; ++i) {
    SimTick();
    ServerTick();
  }
}

TEST_F(ServerTest, TheMachineThatLostItsSeatInAMatchTakesItBack) {
  ASSERT_EQ(Seat(a, "Ann", 4), 2);
  MatchRunning = true;
  const uint16_t tank = Make(KindTank, 2, 1000, 1000);
  AddMessage("\x01hi");
  Deliver(a, Chat("gg"));
  Players[2].MessagesAcked = 2;  // as the machine's sync confirms them
  Step(1);
  FallSilent(2);
  ASSERT_EQ(Players[2].Controller, ControllerComputer);
  Units[tank].DestX = 1500;  // what the computer did with the seat meanwhile

  TPeer restarted;  // the same machine and name, on a new port
  restarted.Open();
  Deliver(b, Join("Bob", 4, true, 0));  // another name: no seat
  ExpectNothingSentTo(b);
  EXPECT_EQ(Players[2].Controller, ControllerComputer);
  Deliver(restarted, Join("Ann", 9, false, 0));
  const TRoster r = NextRoster(restarted);
  EXPECT_EQ(r.Receiver, 2);
  EXPECT_EQ(r.Seats[2].Controller, ControllerHuman);
  EXPECT_EQ(Next(restarted), TBytes{MsgStarted});
  EXPECT_EQ(Players[2].PeerPort, restarted.Port());
  EXPECT_EQ(Players[2].Name, "Ann");
  EXPECT_EQ(Players[2].Team, 4) << "a join during a match changes no team";
  EXPECT_EQ(Units[tank].Owner, 2);
  EXPECT_EQ(Units[tank].DestX, 1500);
  // The restarted game holds none of the lines its seat had seen: they go to it again.
  Step(0);
  EXPECT_EQ(TReader(Next(restarted)).Byte(), MsgState);  // the state message comes first
  TLines l;
  ASSERT_TRUE(ReadLines(Next(restarted), l));
  EXPECT_EQ(l.Count, 2u);
  EXPECT_EQ(l.Lines, (std::vector<std::string>{"\x01hi", "\x02gg"}));

  // The seat now moves only with the machine of that host and name: the old port is
  // a stranger, and a repeated join is answered at most once a second.
  Deliver(a, Sync(120, 0));
  EXPECT_EQ(Players[2].SyncBatch, 0);
  Deliver(restarted, Join("Ann", 4, true, 0));
  ExpectNothingSentTo(restarted);
  EXPECT_EQ(Players[2].Ready, 1) << "the join is still taken in";
  for (int i = 0; i < 62; ++i) Step(1);
  Deliver(restarted, Join("Ann", 4, true, 0));
  EXPECT_EQ(NextRoster(restarted).Receiver, 2);
  EXPECT_EQ(Next(restarted), TBytes{MsgStarted});
  // A join that the old game sent late does not pull the seat back to its port.
  NextSecond();
  while (SDLNet_UDP_Recv(a.Socket, a.Packet) > 0) {
  }  // the state messages of before the silence
  Deliver(a, Join("Ann", 4, true, 0));
  ExpectNothingSentTo(a);
  EXPECT_EQ(Players[2].PeerPort, restarted.Port());
  EXPECT_EQ(Players[2].Controller, ControllerHuman);
  restarted.Close();
}

// A seat lost in a match goes back only to a machine of the host that held it: another
// host's machine under the same name, from whatever port, never takes it.
TEST_F(ServerTest, ALostSeatGoesBackOnlyToAMachineOfItsOwnHost) {
  ASSERT_EQ(Seat(a, "Ann", 4), 2);
  MatchRunning = true;
  // Held from another host; the server is stepped at odd phases only, so nothing is sent there.
  constexpr uint32_t OtherHost = 0x0900000Au;  // 10.0.0.9 in network order
  Players[2].PeerHost = OtherHost;
  Step(1);
  Players[2].Controller = ControllerComputer;  // lost, as to silence
  Step(1);
  for (const TPeer* p : {&a, &b}) {
    SCOPED_TRACE(p == &a ? "from the port it held" : "from another port");
    Deliver(*p, Join("Ann", 4, true, 0));
    ExpectNothingSentTo(*p);
    Deliver(*p, Sync(120, 0));
    ExpectNothingSentTo(*p);
    EXPECT_EQ(Players[2].Controller, ControllerComputer);
    EXPECT_EQ(Players[2].PeerHost, OtherHost);
  }
}

// Two games behind one address, under one name, each with its own port: a restarted
// game (or a router that gave its flow a new port) takes its seat once that seat has
// been silent for a second, and never the seat of a machine that still speaks.
TEST_F(ServerTest, AJoinFromAnotherPortTakesALiveSeatOnlyAfterASecondOfSilence) {
  ASSERT_EQ(Seat(a, "Player"), 2);
  ASSERT_EQ(Seat(b, "Player"), 3);
  MatchRunning = true;
  Step(1);
  TPeer restarted;  // b's game, started again before its seat fell silent
  restarted.Open();
  const struct {
    int16_t silence2, silence3;
    uint8_t taken;  // the seat the join takes, 0 for none
  } cases[] = {
      {0, 0, 0},    // both machines speak
      {59, 59, 0},  // not yet a second
      {10, 60, 3},  // the silent seat, though the other comes first
      {60, 10, 2},
  };
  for (const auto& c : cases) {
    Players[2].PeerPort = a.Port(), Players[3].PeerPort = b.Port();
    Players[2].Silence = c.silence2, Players[3].Silence = c.silence3;
    Step(1);
    NextSecond();
    Deliver(restarted, Join("Player", 3, true, 0));
    if (c.taken == 0) {
      ExpectNothingSentTo(restarted);
    } else {
      EXPECT_EQ(NextRoster(restarted).Receiver, c.taken);
      EXPECT_EQ(Next(restarted), TBytes{MsgStarted});
    }
    for (uint8_t s = 2; s <= 3; ++s) {
      EXPECT_EQ(Players[s].Controller, ControllerHuman);
      EXPECT_EQ(Players[s].PeerPort, s == c.taken ? restarted.Port()
                                     : s == 2     ? a.Port()
                                                  : b.Port())
          << "seat " << int(s) << " silent " << c.silence2 << "/" << c.silence3;
    }
  }
  restarted.Close();

  // After the match nothing of it is remembered: a seat is taken as in any lobby.
  MatchRunning = false;
  ResetMatch();
  Step(1);
  MatchRunning = true;
  TPeer late;
  late.Open();
  Deliver(late, Join("Player", 2, true, 0));
  ExpectNothingSentTo(late);
  late.Close();
}

// A gap in the network just long enough for the seat to go to the computer: the same
// machine, at the same host and port, takes it back with its next sync (which names no
// one) or join, without waiting for its own silence limit.
TEST_F(ServerTest, TheMachineThatLostItsSeatToSilenceTakesItBackWithItsNextSync) {
  ASSERT_EQ(Seat(a, "Ann", 4), 2);
  ASSERT_EQ(Seat(b, "Bob", 5), 3);
  MatchRunning = true;
  Players[2].MessagesAcked = 0;
  AddMessage("\x01hi");
  Step(1);
  FallSilent(2);
  ASSERT_EQ(Players[2].Controller, ControllerComputer);
  TPeer other;  // a machine of the same host that never held the seat
  other.Open();
  Deliver(other, Sync(120, 0));
  EXPECT_EQ(Players[2].Controller, ControllerComputer);
  ExpectNothingSentTo(other);
  other.Close();

  Deliver(a, Sync(120, 1));
  EXPECT_EQ(Players[2].Controller, ControllerHuman);
  EXPECT_EQ(Players[2].PeerPort, a.Port());
  EXPECT_EQ(Players[2].Name, "Ann");
  EXPECT_EQ(Players[2].Team, 4);
  EXPECT_EQ(Players[2].SyncBatch, 120);
  EXPECT_EQ(Players[2].MessagesAcked, 1u);
  Step(2);
  TReader state(Next(a));  // the state messages resume at once
  EXPECT_EQ(state.Byte(), MsgState);
  EXPECT_EQ(Players[3].PeerPort, b.Port());
  Next(b);

  // A join serves as well; a seat handed back stays with its machine.
  FallSilent(2);
  ASSERT_EQ(Players[2].Controller, ControllerComputer);
  NextSecond();
  while (SDLNet_UDP_Recv(a.Socket, a.Packet) > 0) {
  }  // the state messages of before the silence
  Deliver(a, Join("Ann", 4, true, 0));
  EXPECT_EQ(NextRoster(a).Receiver, 2);
  EXPECT_EQ(Next(a), TBytes{MsgStarted});
  EXPECT_EQ(Players[2].Controller, ControllerHuman);
}

TEST_F(ServerTest, AJoinOfAnotherVersionDuringAMatchHandsTheSeatToTheComputer) {
  ASSERT_EQ(Seat(a, "Ann"), 2);
  MatchRunning = true;
  Step(1);
  Deliver(a, Join("Ann", 2, true, 0, 17));
  EXPECT_EQ(Players[2].Controller, ControllerComputer);
  EXPECT_EQ(Players[2].Name, "AI");
  ExpectNothingSentTo(a);
  Deliver(a, Sync(80, 0));  // a seat not lost to silence: no sync takes it back
  EXPECT_EQ(Players[2].Controller, ControllerComputer);
  NextSecond();
  Deliver(a, Join("Ann", 2, true, 0));  // the game of our version again
  EXPECT_EQ(NextRoster(a).Receiver, 2);
  EXPECT_EQ(Players[2].Controller, ControllerHuman);
}

TEST_F(ServerTest, AMachineSentAwayInTheLobbyIsNotSeatedAgainForAMinute) {
  ASSERT_EQ(Seat(a, "Ann"), 2);
  RefuseMachine(2);  // as the lobby does when the server's player takes the seat
  Players[2].Controller = ControllerComputer;
  SetSeatController(2);
  for (int i = 0; i < 3740; ++i) Step(1);
  TPeer restarted;  // the same game started again, on a new port
  restarted.Open();
  const struct {
    const TPeer* from;
    const char* name;
  } refused[] = {{&a, "Ann"}, {&restarted, "Ann"}, {&a, "Anna"}};
  for (const auto& r : refused) {
    Deliver(*r.from, Join(r.name, 2, true, 0));
    ExpectNothingSentTo(*r.from);
    EXPECT_EQ(Players[2].Controller, ControllerComputer) << r.name;
  }
  EXPECT_EQ(Seat(b, "Bob"), 2) << "other machines are seated as ever";
  for (int i = 0; i < 10; ++i) Step(1);
  EXPECT_EQ(Seat(restarted, "Ann"), 3) << "a minute later";

  RefuseMachine(3);
  Players[3].Controller = ControllerComputer;
  SetSeatController(3);
  ResetServerMemory();  // the port opened anew
  EXPECT_EQ(Seat(restarted, "Ann"), 3);
  restarted.Close();
}

TEST_F(ServerTest, ACopyOfAnOrderIsCarriedOutOnce) {
  ASSERT_EQ(Seat(a, "Ann"), 2);
  MatchRunning = true;
  const TBytes upgrade = Command(0, 0, 0, 0, CmdBuyUpgrade);
  const TBytes other = Command(0, 0, 0, 0, 6);
  // (gap in server ticks before the datagram, taken as an order)
  const struct {
    int gap;
    const TBytes* order;
    bool taken;
  } arrivals[] = {
      {1, &upgrade, true}, {2, &upgrade, false},  // the network's copy
      {1, &other, true},   {1, &upgrade, false},  // still within the window, reordered
      {7, &upgrade, true},                        // a new press of the button
      {1, &other, true},                          // the other order's first copy is long gone
  };
  for (const auto& arrival : arrivals) {
    for (int i = 1; i < arrival.gap; ++i) Step(1);
    Players[2].Command = 0;
    Deliver(a, *arrival.order);
    EXPECT_EQ(Players[2].Command != 0, arrival.taken) << "code " << int(arrival.order->back());
  }

  // Through the tick: every datagram twice, one level bought.
  Players[2].Command = 0;
  Players[2].Energy = 100000;
  for (int i = 0; i < 10; ++i) Step(1);
  Deliver(a, upgrade);
  Frame();
  Deliver(a, upgrade);
  Frame();
  EXPECT_EQ(Players[2].Level, 1);
}

TEST_F(ServerTest, AChatLineIsListedOnceUntilItsMachineHasSeenIt) {
  ASSERT_EQ(Seat(a, "Ann"), 2);
  Deliver(a, Chat("gg"));
  Deliver(a, Chat("gg"));  // resent, or repeated by the network
  EXPECT_EQ(MessageCount, 1u);
  Deliver(a, Chat("ok"));
  Deliver(a, Chat("ok"));
  EXPECT_EQ(MessageCount, 2u);
  Deliver(a, Join("Ann", 2, true, 2));  // the machine has both lines now
  Deliver(a, Chat("ok"));               // typed again: a new line
  EXPECT_EQ(MessageCount, 3u);
  EXPECT_EQ(MessageLines[0], "\x02ok");
  EXPECT_EQ(MessageLines[1], "\x02ok");
  EXPECT_EQ(MessageLines[2], "\x02gg");

  // A match reset starts the list anew: the seat's first line there is no copy of its
  // last one before, even when other lines come first and the count has caught up.
  for (const int before : {0, 3, 5}) {
    SCOPED_TRACE(testing::Message() << before << " lines before it");
    ResetMatch();
    for (int i = 0; i < before; ++i) AddMessage("\x01line " + std::to_string(i));  // in the frame of the reset
    NextSecond();
    ASSERT_EQ(Seat(a, "Ann"), 2);  // the machine takes its seat anew
    Deliver(a, Chat("ok"));
    EXPECT_EQ(MessageCount, uint32_t(before + 1));
    EXPECT_EQ(MessageLines[0], "\x02ok");
  }
}

// A flood from a machine without a seat: everything waiting is taken in each tick, and
// the socket holds far more than a tick of it. A tick of 300,000 datagrams a second is
// 4,800 of them.
TEST_F(ServerTest, AFloodIsTakenInWithoutCrowdingOutTheSeatedMachines) {
  ASSERT_EQ(Seat(a, "Ann"), 2);
  MatchRunning = true;
  int granted = 0;  // what the system lets any process ask for
  std::ifstream("/proc/sys/net/core/rmem_max") >> granted;
  EXPECT_GE(NetReceiveBuffer(), std::min(granted, 8 << 20)) << "the receive buffer was not enlarged";
  const int flood = 6000;
  if (NetReceiveBuffer() < flood * 2048)
    GTEST_SKIP() << "the system grants a receive buffer of only " << NetReceiveBuffer();
  for (int i = 0; i < flood; ++i) b.Send({uint8_t(i), 0xFF, 0x00});
  Arrive(a, Sync(120, 0));
  Step(1);
  EXPECT_EQ(Players[2].SyncBatch, 120) << "the seated machine's sync waits behind the flood";
  ExpectNothingSentTo(b);
}

}  // namespace
