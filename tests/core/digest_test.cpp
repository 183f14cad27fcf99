// The state digest: what a Factory's queue adds to it.
#include "core/digest.h"

#include "fixture.h"

namespace {

class DigestTest : public GameTest {};

// Only what a queue holds is state: the kinds in line and the slot they wait at, never
// the leftovers past its count, so that an empty queue hashes as no queue at all.
TEST_F(DigestTest, AQueueCountsForWhatItHoldsAndWhere) {
  const uint64_t none = StateDigest();
  Queues[5] = TQueue{2, {KindTick, KindTank}};
  const uint64_t held = StateDigest();
  EXPECT_NE(held, none);
  Queues[5].Kinds[1] = KindTick;
  EXPECT_NE(StateDigest(), held);
  Queues[5].Kinds[1] = KindTank;
  EXPECT_EQ(StateDigest(), held);
  Queues[6] = Queues[5];
  Queues[5].Count = 0;
  EXPECT_NE(StateDigest(), held) << "the same line at another Factory";
  Queues[6].Count = 0;
  EXPECT_EQ(StateDigest(), none);
}

}  // namespace
