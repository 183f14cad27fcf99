// The shared message list: newest first, sixteen lines, and the count of lines ever added.
#include "core/messages.h"

#include <gtest/gtest.h>

#include "fixture.h"

using MessagesTest = GameTest;

TEST_F(MessagesTest, NewestFirstAndTheSeventeenthPushesTheOldestOut) {
  for (int i = 1; i <= 17; ++i) {
    AddMessage("\x02line " + std::to_string(i));
    EXPECT_EQ(MessageCount, uint32_t(i));
    EXPECT_EQ(MessageLines[0], "\x02line " + std::to_string(i));
  }
  for (int i = 0; i < MessageLineCount; ++i) EXPECT_EQ(MessageLines[i], "\x02line " + std::to_string(17 - i)) << i;
}

TEST_F(MessagesTest, ClearEmptiesEveryLineButKeepsTheCount) {
  for (int i = 0; i < 20; ++i) AddMessage("x");
  ClearMessages();
  for (const std::string& line : MessageLines) EXPECT_EQ(line, "");
  EXPECT_EQ(MessageCount, 20u) << "only a match reset sets the count back";
  ResetMatch();
  EXPECT_EQ(MessageCount, 0u);
}
