// Network tests through the impairing relay of the soak: the network fixture, with the
// relay's settings cleared and its sockets closed around every test. The relay's clock
// counts the test's frames, so that every delay and fate is the same on every run.
#pragma once

#include <gtest/gtest.h>

#include "net_fixture.h"
#include "proxy.h"

class ProxyTest : public NetTest {
 protected:
  uint32_t Frame = 0;  // the relay's clock

  void SetUp() override {
    NetTest::SetUp();
    ClearProxySettings();
  }
  void TearDown() override {
    ProxyClose();
    ClearProxySettings();
    NetTest::TearDown();
  }
  static void ClearProxySettings() {
    ProxyWays[ProxyToServer] = ProxyWays[ProxyToClient] = TImpairment{};
    ProxyPortEvery = 0;
  }

  // The next frame of the relay: what has reached it is taken in, what is due goes on.
  void Pump() { ProxyPump(++Frame); }
  // Sends the bytes from the machine to a port of the relay (its front, where clients
  // send, by default) and has the relay take them in at this frame.
  void Relay(const TPeer& from, const TBytes& bytes) { Relay(from, ProxyPort(), bytes); }
  void Relay(const TPeer& from, uint16_t port, const TBytes& bytes) {
    from.SendTo(port, bytes);
    ASSERT_TRUE(ProxyWait(2000)) << "the relay never saw the datagram";
    ProxyPump(Frame);
  }
};
