// Network tests: the game fixture with the endpoint closed before and after every
// test, and a third machine to show that nothing was sent.
#pragma once

#include <SDL_net.h>
#include <gtest/gtest.h>

#include "fixture.h"
#include "net/client.h"
#include "net/codec.h"
#include "net/seats.h"
#include "net/server.h"
#include "net/session.h"
#include "net/transport.h"
#include "net_peer.h"

class NetTest : public GameTest {
 protected:
  TPeer marker;  // a third machine, whose datagram shows that nothing came before it

  static void SetUpTestSuite() { ASSERT_EQ(SDLNet_Init(), 0); }
  static void TearDownTestSuite() { SDLNet_Quit(); }

  void SetUp() override {
    GameTest::SetUp();
    ResetNet();
    marker.Open();
  }
  void TearDown() override {
    marker.Close();
    NetClose();
  }

  // Sends the bytes from the machine and waits until they are there to be received.
  static void Arrive(const TPeer& from, const TBytes& bytes) {
    from.Send(bytes);
    ASSERT_TRUE(WaitForDatagram(NetSocket));
  }
  // The next datagram to reach the machine.
  static TBytes Next(const TPeer& p) {
    TBytes got;
    EXPECT_TRUE(p.Receive(got)) << "nothing arrived";
    return got;
  }
  // Nothing reached the machine since its last datagram: a marker sent now comes first.
  void ExpectNothingSentTo(const TPeer& p) {
    static const TBytes Marker{0xEE, 'm'};
    marker.SendTo(p.Port(), Marker);
    EXPECT_EQ(Next(p), Marker) << "something was sent";
  }

  static void ResetNet() {
    NetClose();
    ServerOpen = ClientConnected = false;
    ClientTeam = 1;
    ClientReady = false;
    UnitsPerUpdate = DefaultUnitsPerUpdate;
    MessageShowTimer = 0;
    ServerPort = 0;  // a port the system chooses, so that tests never collide
    ServerHost = 0;
    ServerPortNet = 0;
    for (TPlayer& p : Players) p.PeerHost = 0, p.PeerPort = 0, p.MessagesAcked = 0;
    NewestProtocol = SessionVersion;
    ResetServerMemory();
    ResetClientSession();
  }
};

// The server under test, with two bare sockets as remote machines.
class NetServerTest : public NetTest {
 protected:
  TPeer a, b;

  void SetUp() override {
    NetTest::SetUp();
    GameType = GameServer;
    ASSERT_TRUE(NetOpen());
    ServerOpen = true;
    a.Open();
    b.Open();
  }
  void TearDown() override {
    a.Close();
    b.Close();
    NetTest::TearDown();
  }

  static void Step(uint8_t phase) {
    Phase30 = phase;
    ServerTick();
  }
  // One datagram from the machine, taken in by a step that sends nothing periodic.
  static void Deliver(const TPeer& p, const TBytes& bytes) {
    Arrive(p, bytes);
    Step(1);
  }
  // A frame of the server: the tick, then its network step as the game's tick ends.
  static void Frame() {
    SimTick();
    ServerTick();
  }
};

// The client under test, connected to a bare socket as its server, beside a machine
// that is not it.
class NetClientTest : public NetTest {
 protected:
  TPeer server, stranger;

  void SetUp() override {
    NetTest::SetUp();
    GameType = GameClient;
    server.Open();
    stranger.Open();
    ServerHost = Loopback();
    ServerPortNet = server.Port();
    ASSERT_TRUE(NetOpen());
    ClientConnected = true;
  }
  void TearDown() override {
    server.Close();
    stranger.Close();
    NetTest::TearDown();
  }

  static void Step(uint8_t phase) {
    Phase30 = phase;
    ClientTick();
  }
  // One datagram from `from`, taken in by a step that sends nothing.
  static void Deliver(const TPeer& from, const TBytes& bytes) {
    Arrive(from, bytes);
    Step(1);
  }
  void Deliver(const TBytes& bytes) { Deliver(server, bytes); }
};
