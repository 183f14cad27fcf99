// The log file, screenshot numbering and replay names, in the test's own working folder.
#include "platform/files.h"

#include <cerrno>
#include <cstring>

#include "front_fixture.h"
#include "replay/record.h"

using front::ReadFile;

class FilesTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    std::filesystem::remove("log.txt");  // start-up logged the bitmaps this folder lacks
  }
};

TEST_F(FilesTest, LogLinesEndInCrLfAndAppend) {
  LogLine("graphics/a.bmp");
  EXPECT_EQ(ReadFile("log.txt"), "graphics/a.bmp\r\n");
  LogLine("graphics/b.bmp");
  EXPECT_EQ(ReadFile("log.txt"), "graphics/a.bmp\r\ngraphics/b.bmp\r\n");
}

TEST_F(FilesTest, UnwritableLogEndsTheProgram) {
  std::filesystem::create_directory("log.txt");
  EXPECT_EXIT(LogLine("graphics/a.bmp"), ::testing::ExitedWithCode(1), "");
}

TEST_F(FilesTest, AssetPathsUseThePlatformSeparator) {
  EXPECT_EQ(AssetPath("graphics", "back.bmp"), "graphics/back.bmp");
  EXPECT_EQ(AssetPath("sounds", "alarm.wav"), "sounds/alarm.wav");
}

TEST_F(FilesTest, ScreenshotsTakeTheFirstFreeNumber) {
  front::FillScreen(ColorBlue);
  std::string name, reason;
  auto shot = [&] {
    EXPECT_TRUE(SaveScreenshot(ScreenSurface, name, reason)) << reason;
    return name;
  };
  EXPECT_EQ(shot(), "KRScr1.bmp");
  EXPECT_EQ(shot(), "KRScr2.bmp");
  EXPECT_TRUE(FileExists("KRScr1.bmp"));
  EXPECT_TRUE(FileExists("KRScr2.bmp"));
  EXPECT_FALSE(FileExists("KRScr3.bmp"));

  // A gap is filled first, then numbering goes on past the highest.
  std::filesystem::remove("KRScr1.bmp");
  { std::ofstream("KRScr3.bmp") << "taken"; }
  EXPECT_EQ(shot(), "KRScr1.bmp");
  EXPECT_TRUE(FileExists("KRScr1.bmp"));
  EXPECT_EQ(shot(), "KRScr4.bmp");
  EXPECT_TRUE(FileExists("KRScr4.bmp"));
  EXPECT_EQ(ReadFile("KRScr3.bmp"), "taken");

  SDL_Surface* image = SDL_LoadBMP("KRScr4.bmp");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->w, 800);
  EXPECT_EQ(image->h, 600);
  EXPECT_EQ(front::ColorAt(image, 799, 599), ColorBlue);
  SDL_FreeSurface(image);
}

// A name that cannot be opened as a file, even by root: the shot fails and says why.
TEST_F(FilesTest, AScreenshotThatCannotBeWrittenGivesTheReason) {
  std::filesystem::create_directory("KRScr1.bmp");
  std::string name, reason;
  EXPECT_FALSE(SaveScreenshot(ScreenSurface, name, reason));
  EXPECT_EQ(name, "KRScr1.bmp");
  EXPECT_EQ(reason, std::strerror(EISDIR));
}

TEST_F(FilesTest, ReplaysAreNamedByTheirStartTimeAndNeverOverwritten) {
  // Two matches begun in the same second: the second gets a number. Should the clock
  // tick between the two calls, both names are fresh anyway; the test then looks again.
  std::string first, second;
  for (int attempt = 0; attempt < 3; ++attempt) {
    first = NewReplayPath();
    std::ofstream(first) << "x";
    second = NewReplayPath();
    if (second.substr(0, first.size() - 4) == first.substr(0, first.size() - 4)) break;
  }
  ASSERT_TRUE(std::filesystem::is_directory("replays"));
  EXPECT_EQ(first.size(), std::string("replays/2026-12-18_153000.krr").size()) << first;
  EXPECT_EQ(first.rfind("replays/", 0), 0u) << first;
  EXPECT_EQ(second, first.substr(0, first.size() - 4) + "_2.krr");
}
