// Finding servers: a server's answer to a query byte by byte, in the lobby and in a
// match; no answer to a short query, none from a server of the design's version alone,
// and no more than the limits under a flood; the finder's reading of answers, good and
// bad, with bare sockets as the other machines; and two servers of two processes, on
// two ports, found by one broadcast on the loopback.
#include "net/finder.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/setup.h"
#include "net_fixture.h"

namespace {

// Another machine, played by another address of the loopback (127.0.0.2, ...).
struct TLoopbackHost {
  int Fd = -1;
  bool Open(const std::string& address) {
    Fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = ParseIPv4(address);
    return Fd >= 0 && bind(Fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  }
  void SendTo(uint16_t port, const TBytes& bytes) const {  // port in network order, on 127.0.0.1
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = Loopback();
    to.sin_port = port;
    sendto(Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  // Whether a datagram arrives within the milliseconds given.
  bool Received(int ms) const {
    pollfd p{Fd, POLLIN, 0};
    uint8_t byte;
    return poll(&p, 1, ms) > 0 && recv(Fd, &byte, 1, 0) >= 0;
  }
  ~TLoopbackHost() {
    if (Fd >= 0) close(Fd);
  }
};

TBytes Query(size_t size = FindQuerySize) {
  TBytes b(size, 0);
  b[0] = MsgFind;
  return b;
}

struct TAnswerFields {
  int Protocol = SessionVersion;
  uint32_t Instance = 77;
  int Port = 10670;
  int Mode = ModeMelee, Players = 1, Open = 11, Running = 0;
  std::string Name = "Kes";
};

TBytes Answer(const TAnswerFields& f) {
  TBytes b;
  Byte(b, MsgFound);
  Byte(b, f.Protocol);
  Long(b, f.Instance);
  Word(b, f.Port);
  Byte(b, f.Mode);
  Byte(b, f.Players);
  Byte(b, f.Open);
  Byte(b, f.Running);
  Text(b, f.Name);
  return b;
}

// The answer's fields; false when it is not whole.
bool ReadAnswer(const TBytes& b, TAnswerFields& f) {
  TReader in(b);
  if (in.Byte() != MsgFound) return false;
  f.Protocol = in.Byte();
  f.Instance = in.Long();
  f.Port = in.Word();
  f.Mode = in.Byte();
  f.Players = in.Byte();
  f.Open = in.Byte();
  f.Running = in.Byte();
  f.Name = in.Text();
  return in.Whole();
}

class FindServerTest : public NetTest {
 protected:
  TPeer finder;

  void SetUp() override {
    NetTest::SetUp();
    finder.Open();
  }
  void TearDown() override {
    finder.Close();
    NetTest::TearDown();
  }
  static void OpenServer() {
    GameType = GameServer;
    ASSERT_TRUE(NetOpen());
    ServerOpen = true;
  }
  // Every datagram that reached the peer, until none comes for a moment.
  static int CountArrivals(const TPeer& p) {
    int n = 0;
    TBytes got;
    while (p.Receive(got, 100)) ++n;
    return n;
  }
};

TEST_F(FindServerTest, AServerAnswersWithItsNameModeSeatsStateAndPortNoLongerThanTheQuery) {
  OpenServer();
  Players[1].Name = "Abcdefgh";  // the longest name makes the longest answer
  struct Case {
    const char* what;
    uint8_t mode;
    bool match;
    uint8_t remote;  // remote players seated
    int players, open;
    // clang-format off
  } cases[] = {
      {"a Melee lobby, the server's player alone", ModeMelee, false, 0, 1, 11},
      {"a Coop lobby with two machines seated", ModeCoop, false, 2, 3, 9},
      {"a match: no seat is given now", ModeMelee, true, 2, 3, 0},
  };
  // clang-format on
  uint32_t instance = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameMode = c.mode;
    MatchRunning = c.match;
    for (uint8_t s = 2; s <= MaxSeat; ++s) {
      Players[s].Controller = s < 2 + c.remote ? ControllerHuman : ControllerComputer;
      Players[s].PeerHost = Loopback(), Players[s].PeerPort = uint16_t(60000 + s);  // machines that stay silent here
    }
    ResetServerMemory();  // a new answer at once for the same finder
    Arrive(finder, Query());
    ServerTick();
    const TBytes got = Next(finder);
    TAnswerFields f;
    ASSERT_TRUE(ReadAnswer(got, f));
    EXPECT_LE(got.size(), size_t(FindQuerySize));
    EXPECT_EQ(f.Protocol, SessionVersion);
    EXPECT_NE(f.Instance, 0u);
    EXPECT_NE(f.Instance, instance) << "a port opened anew is another server";
    instance = f.Instance;
    EXPECT_EQ(f.Port, SDL_SwapBE16(BoundPort(NetSocket)));
    EXPECT_EQ(f.Mode, c.mode);
    EXPECT_EQ(f.Players, c.players);
    EXPECT_EQ(f.Open, c.open);
    EXPECT_EQ(f.Running, c.match);
    EXPECT_EQ(f.Name, "Abcdefgh");
  }
}

TEST_F(FindServerTest, AQueryShorterThanTheLongestAnswerIsNotAnswered) {
  OpenServer();
  Arrive(finder, Query(FindQuerySize - 1));
  ServerTick();
  ExpectNothingSentTo(finder);
  EXPECT_EQ(Players[2].Controller, ControllerComputer) << "a query takes no seat";
}

TEST_F(FindServerTest, AServerOfTheDesignsVersionAloneIgnoresTheQuery) {
  NewestProtocol = ProtocolVersion;
  OpenServer();
  EXPECT_EQ(NetReceiveFind(), -1) << "it hears nothing on the find port";
  Arrive(finder, Query());
  ServerTick();
  ExpectNothingSentTo(finder);
  EXPECT_EQ(Players[2].Controller, ControllerComputer);
}

// A flood from one address brings back one answer every 15 ticks, the limit for one
// host whatever its ports; one query from each of eight hosts in one tick brings back
// at most four, the limit for a tick.
TEST_F(FindServerTest, AFloodOfQueriesIsAnsweredWithinTheLimits) {
  OpenServer();
  TPeer other;  // another port of the same host
  other.Open();
  constexpr int Ticks = 60;
  for (int t = 0; t < Ticks; ++t) {
    for (int q = 0; q < 20; ++q) (q % 2 == 0 ? finder : other).Send(Query());
    ASSERT_TRUE(WaitForDatagram(NetSocket));
    ServerTick();
  }
  EXPECT_EQ(CountArrivals(finder) + CountArrivals(other), Ticks / 15);
  other.Close();

  TLoopbackHost hosts[8];
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(hosts[i].Open("127.0.0." + std::to_string(2 + i)));
    hosts[i].SendTo(BoundPort(NetSocket), Query());
  }
  ASSERT_TRUE(WaitForDatagram(NetSocket));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the rest come with the first
  ServerTick();
  int answered = 0;
  for (TLoopbackHost& h : hosts) answered += h.Received(200);
  EXPECT_GE(answered, 1);
  EXPECT_LE(answered, 4);
}

class FinderTest : public NetTest {
 protected:
  TPeer server;
  uint16_t FinderPort = 0;  // network order, learnt from the query

  void SetUp() override {
    NetTest::SetUp();
    ClearFound();
    ASSERT_TRUE(NetOpenFinder());
    server.Open();
  }
  void TearDown() override {
    server.Close();
    NetTest::TearDown();
  }
  // The finder asks the peer, which takes the query.
  void Ask() {
    AskForServers(Loopback(), server.Port());
    TBytes query;
    ASSERT_TRUE(server.Receive(query));
    EXPECT_EQ(query, Query());
    FinderPort = server.Packet->address.port;
  }
  void Reply(const TBytes& answer) const { server.SendTo(FinderPort, answer); }
  // Takes answers in until one of that instance is found, for up to two seconds.
  static const TFoundServer* TakeUntil(uint32_t instance) {
    for (int i = 0; i < 200; ++i) {
      TakeFoundAnswers();
      for (int f = 0; f < FoundCount; ++f)
        if (Found[f].Instance == instance) return &Found[f];
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
  }
};

TEST_F(FinderTest, AnAnswerIsTakenWithEveryFieldAndFieldsAddedAfterThemAreLeftUnread) {
  Ask();
  TAnswerFields f;
  f.Instance = 41, f.Port = 10670, f.Mode = ModeCoop, f.Players = 3, f.Open = 0, f.Running = 1, f.Name = "Abcdefgh";
  TBytes longer = Answer(f);
  longer.insert(longer.end(), {1, 2, 3});
  Reply(longer);
  const TFoundServer* s = TakeUntil(41);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(FoundAddress(*s), "127.0.0.1:10670");
  EXPECT_EQ(s->Mode, ModeCoop);
  EXPECT_EQ(s->Players, 3);
  EXPECT_EQ(s->Open, 0);
  EXPECT_TRUE(s->Running);
  EXPECT_EQ(s->Protocol, SessionVersion);
  EXPECT_EQ(s->Name, "Abcdefgh");
  EXPECT_EQ(FoundCount, 1);
}

// Each bad answer comes before a good one of another instance from the same port: once
// the good one is in, the bad one was read and left out.
TEST_F(FinderTest, WhatIsNotAWholeAnswerOfAServerToJoinIsIgnored) {
  struct Case {
    const char* what;
    TBytes bytes;
    // clang-format off
  } cases[] = {
      {"another message", [] { TBytes b = Answer({}); b[0] = MsgRoster; return b; }()},
      {"the design's version", Answer({.Protocol = ProtocolVersion})},
      {"no instance", Answer({.Instance = 0})},
      {"no port", Answer({.Port = 0})},
      {"a mode that does not exist", Answer({.Mode = 2})},
      {"more seats than twelve", Answer({.Players = 2, .Open = 11})},
      {"a name too long", Answer({.Name = "Abcdefghi"})},
      {"cut short", [] { TBytes b = Answer({}); b.pop_back(); return b; }()},
  };
  // clang-format on
  Ask();
  uint32_t good = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearFound();
    Reply(c.bytes);
    Reply(Answer({.Instance = ++good}));
    ASSERT_NE(TakeUntil(good), nullptr);
    EXPECT_EQ(FoundCount, 1);
  }
}

// A server heard at two addresses (this machine's loopback and its LAN address) is one
// server, at the first; one that stops answering is forgotten after the rounds given.
TEST_F(FinderTest, AServerIsListedOnceAndForgottenWhenItNoLongerAnswers) {
  TLoopbackHost second;
  ASSERT_TRUE(second.Open("127.0.0.2"));
  Ask();
  Reply(Answer({.Instance = 5, .Players = 1}));
  ASSERT_NE(TakeUntil(5), nullptr);
  Ask();
  second.SendTo(FinderPort, Answer({.Instance = 5, .Players = 2, .Open = 10}));
  second.SendTo(FinderPort, Answer({.Instance = 6}));  // after it, from the same socket
  ASSERT_NE(TakeUntil(6), nullptr);
  ASSERT_EQ(FoundCount, 2);
  EXPECT_EQ(FoundAddress(Found[0]), "127.0.0.1:10670");
  EXPECT_EQ(Found[0].Players, 2) << "what it said last";
  Ask();
  Reply(Answer({.Instance = 6}));
  ASSERT_NE(TakeUntil(6), nullptr);
  ForgetSilentServers(2);
  EXPECT_EQ(FoundCount, 2) << "it answered the round before";
  Ask();
  ForgetSilentServers(2);
  ASSERT_EQ(FoundCount, 1);
  EXPECT_EQ(Found[0].Instance, 6u);
}

// Two of our servers, each in its own process on its own port, as two games' servers
// on one machine: one broadcast query on the loopback finds both. Servers of other
// tests may answer as well; these two are told by their ports.
TEST_F(FinderTest, TwoServersOnTwoPortsAreBothFoundByOneBroadcast) {
  struct TChild {
    uint16_t Port;
    uint8_t Mode;
    const char* Name;
    pid_t Pid;
  } children[] = {{FreePort(), ModeMelee, "Alpha", -1}, {0, ModeCoop, "Beta", -1}};
  do children[1].Port = FreePort();
  while (children[1].Port == children[0].Port);
  for (TChild& c : children) {
    c.Pid = ServeInChild(c.Port, c.Mode, c.Name);
    ASSERT_GT(c.Pid, 0);
  }
  auto found = [&](const TChild& c) -> const TFoundServer* {
    for (int i = 0; i < FoundCount; ++i)
      if (Found[i].Port == c.Port && Found[i].Host == Loopback()) return &Found[i];
    return nullptr;
  };
  for (int round = 0; round < 8 && !(found(children[0]) && found(children[1])); ++round) {
    AskForServers();
    for (int i = 0; i < 25; ++i) {
      TakeFoundAnswers();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  for (const TChild& c : children) {
    SCOPED_TRACE(c.Name);
    const TFoundServer* s = found(c);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Name, c.Name);
    EXPECT_EQ(s->Mode, c.Mode);
    EXPECT_EQ(s->Players, 1);  // the server's own player
    EXPECT_EQ(s->Open, 11);
    EXPECT_FALSE(s->Running);
    EXPECT_EQ(s->Protocol, SessionVersion);
  }
  for (const TChild& c : children) kill(c.Pid, SIGKILL), waitpid(c.Pid, nullptr, 0);
}

}  // namespace
