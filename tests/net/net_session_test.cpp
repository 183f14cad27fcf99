// The newer protocol at both ends, with bare sockets as the other machine: how our client
// and server find each other's version, numbered orders taken once and in order, and a
// seat held by a session whatever the machine's port and name.
#include <gtest/gtest.h>

#include <vector>

#include "core/orders.h"
#include "net_fixture.h"

namespace {

// An entry of an orders message; code OrderPause is a pause request.
struct TEntry {
  int Code, X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

TBytes SessionJoin(uint32_t session, const std::string& name, int version = SessionVersion) {
  TBytes b;
  Byte(b, MsgSessionJoin);
  Long(b, session);
  Byte(b, version);
  Text(b, name);
  Byte(b, 1);  // team
  Byte(b, 1);  // ready
  Long(b, 0);  // lines held
  return b;
}

TBytes SessionSync(uint32_t session) {
  TBytes b;
  Byte(b, MsgSessionSync);
  Long(b, session);
  Byte(b, 80);
  Long(b, 0);
  return b;
}

TBytes Orders(uint32_t session, uint32_t first, const std::vector<TEntry>& entries) {
  TBytes b;
  Byte(b, MsgOrders);
  Long(b, session);
  Long(b, first);
  Byte(b, int(entries.size()));
  for (const TEntry& e : entries) {
    Byte(b, e.Code);
    if (e.Code == OrderPause) continue;
    for (int v : {e.X1, e.Y1, e.X2, e.Y2}) Word(b, v);
  }
  return b;
}

uint32_t LastLong(const TBytes& b) {
  TReader in(TBytes(b.end() - 4, b.end()));
  return in.Long();
}

class SessionServerTest : public NetServerTest {
 protected:
  // The seat the session's join was given, from the answer; 0 for a roster of the
  // design's protocol or none.
  static int SeatOf(const TPeer& p, uint32_t session, const std::string& name) {
    Deliver(p, SessionJoin(session, name));
    const TBytes answer = Next(p);
    return answer.at(0) == MsgSeated ? answer.back() : 0;
  }
};

TEST_F(SessionServerTest, ANewerMachineIsAnsweredInItsProtocolAndAVersion16OneInTheDesigns) {
  EXPECT_EQ(SeatOf(a, 0x1234, "Ann"), 2);
  TBytes join{MsgJoin, ProtocolVersion};
  Text(join, "Bob");
  join.insert(join.end(), {1, 1, 0, 0, 0, 0});
  Deliver(b, join);
  EXPECT_EQ(Next(b).at(0), MsgRoster);
  EXPECT_EQ(Players[3].Controller, ControllerHuman);
  // The machine that took its seat in the design's protocol has chosen it: its session
  // join, come late, neither moves it nor seats it twice.
  Deliver(b, SessionJoin(0x5678, "Bob"));
  EXPECT_EQ(Players[4].Controller, ControllerComputer);

  MatchRunning = true;
  Step(0);
  const TBytes newer = Next(a), older = Next(b);
  EXPECT_EQ(newer.at(0), MsgSessionState);
  EXPECT_EQ(older.at(0), MsgState);
  EXPECT_EQ(newer.size(), older.size() + 4) << "the newer state is the design's and the last order taken";
  EXPECT_EQ(LastLong(newer), 0u);

  // A session of 0 names no one, and a join of another version is not taken.
  Deliver(b, SessionJoin(0, "Cy"));
  Deliver(b, SessionJoin(7, "Cy", 18));
  EXPECT_EQ(Players[4].Controller, ControllerComputer);
}

// Each number is taken once and in order: copies, resends and messages the network let
// a later one overtake run nothing again, while two equal clicks are two orders. The
// tick runs one order a seat, so a message that brings several hands them on one a tick.
TEST_F(SessionServerTest, NumberedOrdersRunOnceAndInOrderWhateverTheNetworkDoes) {
  ASSERT_EQ(SeatOf(a, 99, "Ann"), 2);
  MatchRunning = true;
  const TEntry one{CmdSelectRect, 1}, two{CmdSelectRect, 2}, three{CmdSelectRect, 3}, four{CmdSelectRect, 4};
  std::vector<int> ran;
  auto deliver = [&](const TBytes& bytes) {
    Arrive(a, bytes);
    for (int i = 0; i < 4; ++i) {  // the ticks that run what came, one a tick
      Step(1);
      if (Players[2].Command != 0) ran.push_back(Players[2].CmdX1);
      Players[2].Command = 0;
    }
  };
  deliver(Orders(99, 1, {one, two}));
  deliver(Orders(99, 1, {one, two}));         // the network's copy
  deliver(Orders(99, 1, {one, two, three}));  // a resend with a new one behind
  deliver(Orders(99, 2, {two}));              // an old message overtaken by the others
  deliver(Orders(99, 4, {three}));            // the same click again: a new order
  deliver(Orders(99, 9, {four}));             // numbers 5 to 8 given up by the machine
  deliver(Orders(99, 7, {one, two, three}));  // from before those were given up
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 3, 4}));
  // Until the tick has run the order handed on, the next one waits behind it.
  Deliver(a, Orders(99, 10, {one, two}));
  Step(1);
  EXPECT_EQ(Players[2].CmdX1, 1);
  Players[2].Command = 0;
  Step(1);
  EXPECT_EQ(Players[2].CmdX1, 2);
  Players[2].Command = 0;

  Step(0);
  EXPECT_EQ(LastLong(Next(a)), 11u) << "the state acknowledges the last number taken";
  MatchRunning = false;
  deliver(Orders(99, 12, {one}));
  EXPECT_EQ(ran.size(), 5u) << "no orders in the lobby";
}

TEST_F(SessionServerTest, APauseRequestTogglesOnceHoweverOftenItArrives) {
  ASSERT_EQ(SeatOf(a, 5, "Ann"), 2);
  MatchRunning = true;
  const TEntry pause{OrderPause};
  Deliver(a, Orders(5, 1, {pause}));
  Deliver(a, Orders(5, 1, {pause}));
  EXPECT_EQ(PausedBy, 2);
  Deliver(a, Orders(5, 1, {pause, pause}));
  EXPECT_EQ(PausedBy, 0);
  Deliver(a, Orders(5, 2, {pause}));
  EXPECT_EQ(PausedBy, 0);
}

// A router may move a machine's flow to a new port, and two machines behind one router
// share its address and may share a name: the session tells them apart.
TEST_F(SessionServerTest, ASeatFollowsItsSessionWhateverTheMachinesPortAndName) {
  ASSERT_EQ(SeatOf(a, 1, "Player"), 2);
  ASSERT_EQ(SeatOf(b, 2, "Player"), 3) << "another machine at the same address with the same name";
  MatchRunning = true;

  Deliver(b, SessionSync(1));  // seat 2's machine, now from b's port
  EXPECT_EQ(Players[2].PeerPort, b.Port());
  EXPECT_EQ(Players[3].PeerPort, b.Port());
  Step(0);
  EXPECT_EQ(Next(b).at(0), MsgSessionState);
  EXPECT_EQ(Next(b).at(0), MsgSessionState) << "both seats' states go to the port each came from";
  Deliver(a, SessionSync(1));
  EXPECT_EQ(Players[2].PeerPort, a.Port());

  // The seat lost to silence goes back to its session from any port.
  Players[2].Silence = 299;
  SimTick();
  ASSERT_EQ(Players[2].Controller, ControllerComputer);
  Step(1);  // the server notes who held the seat
  Deliver(b, SessionSync(1));
  EXPECT_EQ(Players[2].Controller, ControllerHuman);
  EXPECT_EQ(Players[2].PeerPort, b.Port());
  EXPECT_EQ(Players[2].Name, "Player");
}

// The session that takes its seat back keeps its count of orders: a late copy of one
// taken before the seat was lost runs nothing again.
TEST_F(SessionServerTest, ASeatTakenBackBySessionKnowsTheOrdersItTookBefore) {
  ASSERT_EQ(SeatOf(a, 3, "Ann"), 2);
  MatchRunning = true;
  const TBytes order = Orders(3, 1, {{CmdSelectRect, 1}});
  Deliver(a, order);
  ASSERT_EQ(Players[2].Command, CmdSelectRect);
  Players[2].Command = 0;
  Players[2].Silence = 299;
  SimTick();
  ASSERT_EQ(Players[2].Controller, ControllerComputer);
  Step(1);
  Deliver(a, SessionSync(3));
  ASSERT_EQ(Players[2].Controller, ControllerHuman);
  Deliver(a, order);
  Step(1);
  EXPECT_EQ(Players[2].Command, 0);
}

TEST_F(SessionServerTest, AMachineSentAwayIsKnownByItsSessionWhateverItsPortAndName) {
  ASSERT_EQ(SeatOf(a, 77, "Ann"), 2);
  RefuseMachine(2);
  Players[2].Controller = ControllerClosed;
  Deliver(b, SessionJoin(77, "Bob"));
  EXPECT_NE(Players[2].Controller, ControllerHuman);
  ExpectNothingSentTo(b);
  EXPECT_EQ(SeatOf(b, 78, "Bob"), 2) << "another session from another port and name";
}

// A version-16 server knows none of the newer codes: it neither seats nor answers.
TEST_F(SessionServerTest, AServerOfTheDesignsProtocolIgnoresTheNewerMessages) {
  NewestProtocol = ProtocolVersion;
  Deliver(a, SessionJoin(3, "Ann"));
  EXPECT_EQ(Players[2].Controller, ControllerComputer);
  ExpectNothingSentTo(a);
}

// The client with a bare socket as its server.
class SessionClientTest : public NetClientTest {
 protected:
  void SetUp() override {
    NetClientTest::SetUp();
    PlayerName = "Ann";
  }
  // A roster seating this machine in seat 2, in either protocol's code.
  static TBytes Roster(uint8_t code) {
    TBytes b{code};
    for (int p = 1; p <= MaxSeat; ++p) {
      Text(b, p == 2 ? "Ann" : "AI");
      b.insert(b.end(), {uint8_t(p), p == 2 ? ControllerHuman : ControllerComputer, 1, 0, 0});
    }
    Byte(b, 2);
    return b;
  }
  // An empty state of the newer protocol at match time `time`, acknowledging `last`.
  static TBytes State(uint32_t time, uint32_t last) {
    TBytes b{MsgSessionState};
    b.insert(b.end(), MaxSeat + 1, 0);  // levels
    Byte(b, 0);                         // no records
    Word(b, 0);
    Word(b, 0);
    Long(b, time);
    Long(b, 0);
    Byte(b, 0);
    Long(b, last);
    return b;
  }
  // The orders message's first number and entry codes.
  static std::pair<uint32_t, std::vector<int>> ReadOrders(const TBytes& got, uint32_t session) {
    TReader in(got);
    EXPECT_EQ(in.Byte(), MsgOrders);
    EXPECT_EQ(in.Long(), session);
    const uint32_t first = in.Long();
    std::vector<int> codes(in.Byte());
    for (int& c : codes)
      if ((c = in.Byte()) != OrderPause) in.Skip(8);
    EXPECT_TRUE(in.Whole());
    return {first, codes};
  }
  // Ticks in each of which a state message comes, acknowledging `last`.
  void Heard(int ticks, uint32_t last) {
    for (int i = 0; i < ticks; ++i) Deliver(State(++Time, last));
  }
  uint32_t Time = 0;
  uint32_t SessionOf(const TBytes& got) { return TReader(TBytes(got.begin() + 1, got.begin() + 5)).Long(); }
};

TEST_F(SessionClientTest, ItAsksInTheNewerProtocolFirstAndTakesWhicheverTheServerAnswers) {
  Step(0);
  const TBytes first = Next(server);
  ASSERT_EQ(first.at(0), MsgSessionJoin);
  const uint32_t session = SessionOf(first);
  EXPECT_NE(session, 0u);
  EXPECT_EQ(first.at(5), SessionVersion);
  for (int i = 0; i < 61; ++i) Step(1);
  Step(0);
  EXPECT_EQ(Next(server).at(0), MsgSessionJoin) << "a second on, still the newer join first";
  const TBytes older = Next(server);
  EXPECT_EQ(older.at(0), MsgJoin);
  EXPECT_EQ(older.at(1), ProtocolVersion);

  // A version-16 server answers the design's join: the design's protocol from then on.
  Deliver(Roster(MsgRoster));
  EXPECT_EQ(LocalPlayer, 2);
  Step(0);
  EXPECT_EQ(Next(server).at(0), MsgJoin);
  ExpectNothingSentTo(server);

  // Connected anew, to a server that speaks the newer protocol: the same session asks.
  ResetClientSession();
  Step(0);
  EXPECT_EQ(SessionOf(Next(server)), session);
  Deliver(Roster(MsgSeated));
  for (int i = 0; i < 70; ++i) Step(1);
  Step(0);
  EXPECT_EQ(Next(server).at(0), MsgSessionJoin);
  ExpectNothingSentTo(server);  // no design's join to a server that answered the newer one
  Deliver(TBytes{MsgStarted});
  ASSERT_TRUE(MatchRunning);
  Step(0);
  EXPECT_EQ(Next(server).at(0), MsgSessionSync);
}

// Every order and pause request goes out numbered with all those not yet acknowledged,
// and again until they are; the end of a match gives up what waits.
TEST_F(SessionClientTest, OrdersGoOutNumberedUntilAcknowledged) {
  Deliver(Roster(MsgSeated));
  Deliver(TBytes{MsgStarted});
  ASSERT_TRUE(MatchRunning);
  Step(0);
  const uint32_t session = SessionOf(Next(server));  // the sync
  SendOrder(0, 0, 0, 0, CmdBuyUpgrade);
  EXPECT_EQ(ReadOrders(Next(server), session), (std::pair{1u, std::vector<int>{CmdBuyUpgrade}}));
  SendOrder(0, 0, 0, 0, CmdBuyUpgrade);  // the same click again a frame later counts too
  EXPECT_EQ(ReadOrders(Next(server), session), (std::pair{1u, std::vector<int>{CmdBuyUpgrade, CmdBuyUpgrade}}));
  SendPauseRequest();
  EXPECT_EQ(ReadOrders(Next(server), session),
            (std::pair{1u, std::vector<int>{CmdBuyUpgrade, CmdBuyUpgrade, OrderPause}}));
  Heard(7, 0);
  ExpectNothingSentTo(server);
  Heard(1, 0);
  EXPECT_EQ(ReadOrders(Next(server), session).second.size(), 3u) << "resent after eight ticks";

  Heard(8, 2);
  EXPECT_EQ(ReadOrders(Next(server), session), (std::pair{3u, std::vector<int>{OrderPause}}));
  Heard(20, 3);
  ExpectNothingSentTo(server);

  SendOrder(0, 0, 0, 0, CmdProduceTank);
  EXPECT_EQ(ReadOrders(Next(server), session).first, 4u);
  Heard(1, 2);  // an older acknowledgement, overtaken on the way, takes nothing back
  Heard(7, 2);
  EXPECT_EQ(ReadOrders(Next(server), session), (std::pair{4u, std::vector<int>{CmdProduceTank}}));
  Heard(1, 4);
  Deliver(TBytes{MsgStopped});
  ASSERT_FALSE(MatchRunning);
  for (int i = 0; i < 20; ++i) Step(1);
  ExpectNothingSentTo(server);
  SendOrder(0, 0, 0, 0, CmdProduceTank);
  ExpectNothingSentTo(server);  // no orders outside a match
}

// An outbox as full as one message holds: the orders beyond it are given up, since the
// server has taken none of those before.
TEST_F(SessionClientTest, OrdersBeyondWhatOneMessageHoldsAreGivenUp) {
  Deliver(Roster(MsgSeated));
  Deliver(TBytes{MsgStarted});
  Step(0);
  const uint32_t session = SessionOf(Next(server));
  for (int i = 0; i < OrdersPerMessage; ++i) {
    SendOrder(0, 0, 0, 0, CmdBuyUpgrade);
    EXPECT_EQ(ReadOrders(Next(server), session).second.size(), size_t(i + 1));
  }
  SendOrder(0, 0, 0, 0, CmdBuyUpgrade);
  ExpectNothingSentTo(server);
}

// Once a server has answered in one protocol, a late answer of the other changes nothing;
// a server silent for the limit in the lobby is asked anew, newer join first.
TEST_F(SessionClientTest, TheProtocolStandsUntilTheServerFallsSilent) {
  Deliver(Roster(MsgSeated));
  Deliver(Roster(MsgRoster));
  Step(0);
  EXPECT_EQ(Next(server).at(0), MsgSessionJoin);
  ExpectNothingSentTo(server);

  ResetClientSession();
  Deliver(Roster(MsgRoster));
  for (int i = 0; i < SilenceLimit; ++i) Step(1);
  Step(0);
  EXPECT_EQ(Next(server).at(0), MsgSessionJoin);
  ExpectNothingSentTo(server);  // the design's join only after a second more
}

// Three state messages missing in a row may be a router that moved this machine's flow
// to a new port: a sync at once lets the server follow it there.
TEST_F(SessionClientTest, AMachineWhoseStateStopsComingSyncsAtOnce) {
  Deliver(Roster(MsgSeated));
  Deliver(TBytes{MsgStarted});
  Deliver(State(10, 0));
  for (int i = 1; i < 6; ++i) Step(uint8_t(i));
  ExpectNothingSentTo(server);
  Step(6);
  EXPECT_EQ(Next(server).at(0), MsgSessionSync);
  for (int i = 7; i < 22; ++i) Step(uint8_t(i));
  ExpectNothingSentTo(server);
  Step(22);
  EXPECT_EQ(Next(server).at(0), MsgSessionSync) << "and again while it hears nothing";
}

}  // namespace
