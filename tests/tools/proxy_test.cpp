// The impairing relay of the soak and the network tests: what it does to a stream of
// numbered datagrams between a client socket and a server socket on 127.0.0.1, one
// datagram a frame, against what it says it did.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "proxy_fixture.h"

namespace {

struct TArrival {
  uint32_t Number;
  uint32_t Frame;
  uint16_t From;  // the source port, network order
};

// Everything waiting on the socket, stamped with the frame it arrived by.
void Collect(TPeer& p, uint32_t frame, std::vector<TArrival>& into) {
  while (SDLNet_UDP_Recv(p.Socket, p.Packet) > 0) {
    TReader r(TBytes(p.Packet->data, p.Packet->data + p.Packet->len));
    into.push_back({r.Long(), frame, p.Packet->address.port});
  }
}

TBytes Numbered(uint32_t n) {
  TBytes b;
  Long(b, n);
  return b;
}

// What a stream looked like at its end.
struct TStream {
  int Lost = 0, Copies = 0, Reordered = 0;
  uint32_t MinDelay = ~0u, MaxDelay = 0;
  uint32_t MinCopyDelay = ~0u;
  double MeanRun = 0;  // datagrams per run of consecutive losses
};

TStream Measure(const std::vector<TArrival>& got, uint32_t sent, uint32_t firstFrame) {
  TStream s;
  std::vector<int> seen(sent, 0);
  uint32_t highest = 0;
  bool any = false;
  for (const TArrival& a : got) {
    if (a.Number >= sent) continue;
    const uint32_t delay = a.Frame - (firstFrame + a.Number);
    if (seen[a.Number]++ > 0) {
      s.Copies += 1;
      s.MinCopyDelay = std::min(s.MinCopyDelay, delay);
      continue;
    }
    if (any && a.Number < highest) s.Reordered += 1;
    if (!any || a.Number > highest) highest = a.Number;
    any = true;
    s.MinDelay = std::min(s.MinDelay, delay);
    s.MaxDelay = std::max(s.MaxDelay, delay);
  }
  int runs = 0;
  for (uint32_t n = 0; n < sent; ++n) {
    if (seen[n] > 0) continue;
    s.Lost += 1;
    if (n == 0 || seen[n - 1] > 0) runs += 1;
  }
  s.MeanRun = runs > 0 ? double(s.Lost) / runs : 0;
  return s;
}

class RelayTest : public ProxyTest {
 protected:
  TPeer Client, Server;

  void SetUp() override {
    ProxyTest::SetUp();
    Client.Open();
    Server.Open();
  }
  void TearDown() override {
    Client.Close();
    Server.Close();
    ProxyTest::TearDown();
  }

  // Sends `count` numbered datagrams through the open relay, one a frame from this frame
  // on, in one direction, then lets the relay run until everything held has gone on,
  // and says what arrived.
  std::vector<TArrival> Stream(int way, uint32_t count) {
    std::vector<TArrival> got;
    TPeer& to = way == ProxyToServer ? Server : Client;
    if (way == ProxyToClient) {  // the client's flow first, through the way left unimpaired
      Relay(Client, Numbered(~0u));
      std::vector<TArrival> opening;
      Collect(Server, Frame, opening);
      EXPECT_EQ(opening.size(), 1u);
    }
    for (uint32_t n = 0; n < count; ++n) {
      if (way == ProxyToServer)
        Relay(Client, Numbered(n));
      else
        Relay(Server, ProxyFlowPort(0), Numbered(n));
      Collect(to, Frame, got);
      Pump();
      Collect(to, Frame, got);
    }
    for (int i = 0; i < 200; ++i) {
      Pump();
      Collect(to, Frame, got);
    }
    return got;
  }
};

// One impairment, in one direction, and the bounds of what it must do to 20,000
// datagrams: shares of the datagrams sent, delays in frames.
struct TRange {
  double Low, High;
};
struct TCase {
  const char* Name;
  int Way;
  TImpairment Impairment;
  uint32_t CutFrom, CutUntil;  // frames from the first datagram
  TRange Loss;
  TRange Run;  // mean length of a run of losses
  TRange Copies, Reordered, Delay;
  TRange Silence;  // the longest the relay alone kept the client from hearing the server
};

// clang-format off
const TCase Cases[] = {
    {"clean", ProxyToServer, {}, 0, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"independent loss", ProxyToServer, {0, 0, 0.05, 0, 0, 0, 0, 0, 0}, 0, 0, {0.04, 0.06}, {1, 1.2}, {0, 0}, {0, 0},
     {0, 0}, {0, 0}},
    {"loss in bursts", ProxyToClient, {0, 0, 0.10, 4, 0, 0, 0, 0, 0}, 0, 0, {0.08, 0.12}, {3, 5}, {0, 0}, {0, 0},
     {0, 0}, {10, 80}},
    // one datagram a frame: a spell of 100 frames loses 100 in a row (the last may be cut short)
    {"loss in spells", ProxyToClient, {0, 0, 0.10, 0, 100, 0, 0, 0, 0}, 0, 0, {0.07, 0.13}, {95, 100}, {0, 0}, {0, 0},
     {0, 0}, {100, 100}},
    {"a cut", ProxyToServer, {}, 500, 600, {0.005, 0.005}, {100, 100}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"copies", ProxyToServer, {0, 0, 0, 0, 0, 0.10, 0, 0, 0}, 0, 0, {0, 0}, {0, 0}, {0.09, 0.11}, {0, 0}, {0, 0},
     {0, 0}},
    // a copy held 50 frames longer than its datagram comes later than every original
    {"late copies", ProxyToClient, {0, 0, 0, 0, 0, 0.10, 0, 0, 50}, 0, 0, {0, 0}, {0, 0}, {0.09, 0.11}, {0, 0}, {0, 0},
     {0, 0}},
    {"reordering", ProxyToClient, {0, 0, 0, 0, 0, 0, 0.05, 5, 0}, 0, 0, {0, 0}, {0, 0}, {0, 0}, {0.04, 0.06}, {0, 5},
     {0, 0}},
    // a jitter of 3 frames on one datagram a frame reorders too; a delay is never shorter
    {"delay and jitter", ProxyToServer, {10, 3, 0, 0, 0, 0, 0, 0, 0}, 0, 0, {0, 0}, {0, 0}, {0, 0}, {0.1, 0.6}, {7, 13},
     {0, 0}},
    {"all at once", ProxyToClient, {20, 5, 0.05, 0, 0, 0.02, 0.05, 10, 0}, 0, 0, {0.04, 0.06}, {1, 1.2}, {0.015, 0.025},
     {0.1, 0.7}, {15, 35}, {1, 10}},
};
// clang-format on

void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

class ImpairmentTest : public RelayTest, public ::testing::WithParamInterface<TCase> {};

TEST_P(ImpairmentTest, DoesWhatItIsSetToAndCountsIt) {
  const TCase& c = GetParam();
  constexpr uint32_t Sent = 20000;
  ProxyWays[c.Way] = c.Impairment;
  ASSERT_TRUE(ProxyOpen(Server.Port(), 1));
  ProxyCut(Frame + c.CutFrom, Frame + c.CutUntil);
  const TStream s = Measure(Stream(c.Way, Sent), Sent, Frame);

  // half a datagram either way, for bounds that are whole counts
  const auto within = [](double count, TRange share) {
    return count >= share.Low * Sent - 0.5 && count <= share.High * Sent + 0.5;
  };
  EXPECT_TRUE(within(s.Lost, c.Loss)) << s.Lost << " lost";
  if (s.Lost > 0) {
    EXPECT_TRUE(s.MeanRun >= c.Run.Low && s.MeanRun <= c.Run.High) << "runs of " << s.MeanRun;
  }
  EXPECT_TRUE(within(s.Copies, c.Copies)) << s.Copies << " copies";
  EXPECT_TRUE(within(s.Reordered, c.Reordered)) << s.Reordered << " reordered";
  EXPECT_GE(s.MinDelay, c.Delay.Low);
  EXPECT_LE(s.MaxDelay, c.Delay.High);
  if (s.Copies > 0) {
    const TImpairment& m = c.Impairment;
    EXPECT_GE(s.MinCopyDelay + m.Jitter, m.Delay + m.CopyLate) << "a copy came early";
  }
  EXPECT_GE(ProxyLongestLoss[ProxyToClient], c.Silence.Low);
  EXPECT_LE(ProxyLongestLoss[ProxyToClient], c.Silence.High);

  // The counts say what the far socket saw.
  const TProxyCounts& n = ProxyCounts[c.Way];
  EXPECT_EQ(n.In, Sent);
  EXPECT_EQ(n.Dropped, uint32_t(s.Lost));
  EXPECT_EQ(n.Copied, uint32_t(s.Copies));
  EXPECT_EQ(n.Passed, Sent - s.Lost + s.Copies);
  EXPECT_EQ(n.Reordered, uint32_t(s.Reordered));
  EXPECT_EQ(n.Overflow, 0u);
}

INSTANTIATE_TEST_SUITE_P(Relay, ImpairmentTest, ::testing::ValuesIn(Cases), [](const auto& info) {
  std::string name = info.param.Name;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
});

// A seed decides every fate: the same seed gives the same stream, another seed another.
TEST_F(RelayTest, TheSameSeedGivesTheSameStream) {
  ProxyWays[ProxyToServer] = TImpairment{5, 4, 0.1, 3, 0, 0.05, 0.05, 6, 0};
  std::vector<uint32_t> streams[3];
  const uint32_t seeds[3] = {7, 7, 8};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ProxyOpen(Server.Port(), seeds[i]));
    for (const TArrival& a : Stream(ProxyToServer, 2000)) streams[i].push_back(a.Number);
  }
  const std::vector<uint32_t>&first = streams[0], &again = streams[1], &other = streams[2];
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

// A router that gives each flow a new port every 50 frames: the server sees the flow
// come from a new port at each change, its replies to the new port reach the machine,
// and what it sends to the port the flow left is lost. Two machines keep apart.
TEST_F(RelayTest, APortChangeIsSeenByTheServerAsANewSourcePort) {
  TPeer other;
  other.Open();
  ProxyPortEvery = 50;
  ASSERT_TRUE(ProxyOpen(Server.Port(), 1));
  std::vector<TArrival> atServer, atClient, atOther;
  std::vector<uint16_t> ports;
  for (uint32_t n = 0; n < 200; ++n) {
    Pump();
    Relay(Client, Numbered(n));
    Relay(other, Numbered(1000 + n));
    Collect(Server, Frame, atServer);
    ASSERT_EQ(atServer.size(), 2 * (n + 1));
    const TArrival& mine = atServer[atServer.size() - 2];
    ASSERT_EQ(mine.Number, n);
    EXPECT_EQ(mine.From, ProxyFlowPort(0));
    EXPECT_NE(atServer.back().From, mine.From) << "two machines under one port";
    if (ports.empty() || ports.back() != mine.From) ports.push_back(mine.From);
    // the server answers each machine where its datagram came from
    Relay(Server, mine.From, Numbered(n));
    Relay(Server, atServer.back().From, Numbered(1000 + n));
  }
  EXPECT_EQ(ports.size(), 4u);
  EXPECT_EQ(std::set<uint16_t>(ports.begin(), ports.end()).size(), 4u) << "a port came back";
  EXPECT_EQ(ProxyPortChanges, 6u);  // three for each machine

  Collect(Client, Frame, atClient);
  Collect(other, Frame, atOther);
  ASSERT_EQ(atClient.size(), 200u);
  ASSERT_EQ(atOther.size(), 200u);
  for (uint32_t n = 0; n < 200; ++n) {
    EXPECT_EQ(atClient[n].Number, n);
    EXPECT_EQ(atOther[n].Number, 1000 + n);
  }

  // After the next change a reply to the port left goes nowhere, and is counted.
  const uint16_t old = ProxyFlowPort(0);
  while (ProxyFlowPort(0) == old) Pump();
  Server.SendTo(old, Numbered(7));
  Pump();
  ExpectNothingSentTo(Client);
  EXPECT_EQ(ProxyCounts[ProxyToClient].Stale, 1u);
  other.Close();
}

}  // namespace
