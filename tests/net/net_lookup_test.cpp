// Host name lookups: the blocking one, and the one that runs beside the game and is
// taken once, or dropped. Only names this machine answers alone are looked up:
// "localhost" from /etc/hosts, and a name with an empty label, which the system's
// resolver refuses to put into a query at all (and which, under .invalid, no DNS
// server would know either).
#include "net/lookup.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "net/transport.h"

namespace {

constexpr const char* Unknown = "nowhere..invalid";

// The answer of the lookup under way, waiting for it a few seconds at most.
uint8_t AwaitLookUp(uint32_t& host) {
  uint8_t answer = TakeLookUp(host);
  for (int i = 0; i < 5000 && answer == LookUpWaiting; ++i) {
    SDL_Delay(1);
    answer = TakeLookUp(host);
  }
  return answer;
}

class LookUpTest : public ::testing::Test {
 protected:
  void SetUp() override { CancelLookUp(); }
  void TearDown() override { CancelLookUp(); }
};

TEST_F(LookUpTest, ANameGivesItsIPv4AddressOrNothing) {
  uint32_t host = 0;
  ASSERT_TRUE(LookUpHost("localhost", host));
  EXPECT_EQ(FormatIPv4(host), "127.0.0.1");
  host = 7;
  EXPECT_FALSE(LookUpHost(Unknown, host));
  EXPECT_EQ(host, 7u) << "nothing is written when nothing is found";
}

TEST_F(LookUpTest, TheAnswerBesideTheGameIsPendingUntilTakenAndTakenOnce) {
  struct Case {
    const char* Name;
    uint8_t Answer;
    const char* Host;
  } cases[] = {{"localhost", LookUpFound, "127.0.0.1"}, {Unknown, LookUpMissing, "0.0.0.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    StartLookUp(c.Name);
    EXPECT_TRUE(LookUpPending());
    uint32_t host = 0;
    EXPECT_EQ(AwaitLookUp(host), c.Answer);
    EXPECT_EQ(FormatIPv4(host), c.Host);
    EXPECT_FALSE(LookUpPending());
    EXPECT_EQ(TakeLookUp(host), LookUpNone) << "an answer is taken once";
  }
}

TEST_F(LookUpTest, ADroppedLookupsAnswerNeverArrives) {
  uint32_t host = 0;
  StartLookUp("localhost");
  CancelLookUp();
  EXPECT_FALSE(LookUpPending());
  EXPECT_EQ(TakeLookUp(host), LookUpNone);

  // A lookup started over one under way replaces it: only the newer answer comes, and
  // the older one, however late, never takes its place.
  StartLookUp("localhost");
  StartLookUp(Unknown);
  EXPECT_EQ(AwaitLookUp(host), LookUpMissing);
  SDL_Delay(50);  // time for the dropped lookups to finish: they change nothing
  EXPECT_EQ(TakeLookUp(host), LookUpNone);
  EXPECT_FALSE(LookUpPending());
  EXPECT_EQ(host, 0u);
}

}  // namespace
