// The shared helpers on the values the game is tuned to.
#include "core/state.h"

#include <gtest/gtest.h>

TEST(Distance, OctagonalApproximation) {
  EXPECT_EQ(Distance(0, 0, 100, 0), 96);
  EXPECT_EQ(Distance(0, 0, 100, 100), 135);
  EXPECT_EQ(Distance(0, 0, 3, 4), 5);
  EXPECT_EQ(Distance(100, 0, 0, 0), 96);
}
