// The local notice lines: a repeat renews its line instead of stacking, lines leave
// when their time is up, and a full set drops its oldest line.
#include "ui/notices.h"

#include <gtest/gtest.h>

#include <string>

class NoticesTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearNotices(); }
  static std::string Line(int i) { return Notices[i].Timer > 0 ? Notices[i].Text : ""; }
};

TEST_F(NoticesTest, ARepeatMovesItsLineToTheTopWithItsTimeRenewed) {
  AddNotice("Not enough energy (Tick 50)");
  for (int i = 0; i < 100; ++i) AgeNotices();
  AddNotice("Army limit reached (60)");
  AddNotice("Not enough energy (Tick 50)");
  EXPECT_EQ(Line(0), "Not enough energy (Tick 50)");
  EXPECT_EQ(Notices[0].Timer, NoticeFrames);
  EXPECT_EQ(Line(1), "Army limit reached (60)");
  EXPECT_EQ(Line(2), "");

  // A new count of the same notice takes its line; another notice does not.
  AddNotice("Factory busy: queued (1)");
  AddNotice("Factory busy: queued (2)");
  AddNotice("Not enough energy (Factory 200)");
  EXPECT_EQ(Line(0), "Not enough energy (Factory 200)");
  EXPECT_EQ(Line(1), "Factory busy: queued (2)");
  EXPECT_EQ(Line(2), "Not enough energy (Tick 50)");
}

TEST_F(NoticesTest, LinesLeaveWhenTheirTimeIsUpAndTheYoungerMoveUp) {
  AddNotice("first");
  for (int i = 0; i < 50; ++i) AgeNotices();
  AddNotice("second");
  for (int i = 0; i < NoticeFrames - 50 - 1; ++i) AgeNotices();
  EXPECT_EQ(Line(1), "first");  // one frame left
  AgeNotices();
  EXPECT_EQ(Line(0), "second");
  EXPECT_EQ(Line(1), "");
  for (int i = 0; i < 50; ++i) AgeNotices();
  EXPECT_EQ(Line(0), "");
}

TEST_F(NoticesTest, AFullSetDropsItsOldestAndALongTextIsCut) {
  for (int i = 0; i <= NoticeCount; ++i) AddNoticef("%c line", 'a' + i);
  EXPECT_EQ(Line(0), std::string(1, char('a' + NoticeCount)) + " line");
  EXPECT_EQ(Line(NoticeCount - 1), "b line");
  AddNotice(std::string(80, 'x').c_str());
  EXPECT_EQ(Line(0), std::string(NoticeLength, 'x'));
}

// A reason longer than a line reads from the top down, broken at spaces; a word longer
// than a line is cut where the line ends, and what lies beyond the last line is left out.
TEST_F(NoticesTest, ALongTextIsBrokenAtSpacesOverTheLinesItTakes) {
  AddNoticeLines("Cannot continue: replays/2027-01-02_101500.krr is truncated (it ends inside a record at byte 260)");
  EXPECT_EQ(Line(0), "Cannot continue: replays/2027-01-02_101500.krr");
  EXPECT_EQ(Line(1), "is truncated (it ends inside a record at byte");
  EXPECT_EQ(Line(2), "260)");
  EXPECT_EQ(Line(3), "");
  ClearNotices();
  AddNoticeLines(std::string(NoticeLength + 3, 'y') + " end");
  EXPECT_EQ(Line(0), std::string(NoticeLength, 'y'));
  EXPECT_EQ(Line(1), "yyy end");
  ClearNotices();
  std::string many;
  for (int i = 0; i <= NoticeCount; ++i) many += std::string(NoticeLength - 1, char('a' + i)) + " ";
  AddNoticeLines(many);
  for (int i = 0; i < NoticeCount; ++i) EXPECT_EQ(Line(i), std::string(NoticeLength - 1, char('a' + i))) << i;
}
