// The settings file: defaults, the read rules of every key, the fix-ups, and the
// lines written back.
#include "platform/settings.h"

#include <sys/stat.h>

#include <fstream>
#include <tuple>

#include "front_fixture.h"
#include "net/session.h"
#include "net/transport.h"
#include "platform/seatsetup.h"
#include "platform/sound.h"
#include "replay/record.h"
#include "ui/input.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    front::EnterWorkFolder();
    ResetVariables();
  }
  void TearDown() override { front::LeaveWorkFolder(); }

  // Every setting back to its value before any file was read.
  static void ResetVariables() {
    Fullscreen = true;
    ScrollSpeed = DefaultScrollSpeed;
    MouseScroll = true;
    PlayerName = "Player";
    SoundVolume = DefaultSoundVolume;
    UnitsPerUpdate = DefaultUnitsPerUpdate;
    PortText = DefaultPortText;
    AddressText = DefaultAddressText;
    RecordMatches = true;
    LevelChoice = LevelNormal;
    ForgetSeatSetup();
    HintsWanted = true;
    SinglesPlayed = 0;
    SingleWon = false;
    WindowScale = 0;
    FullscreenFit = true;
    SpectatorLimit = DefaultSpectators;
    UnfinishedMatch.clear();
  }

  static void WriteCfg(const std::string& text) { std::ofstream("cfg", std::ios::binary) << text; }
};

const char Defaults[] =
    "fscr=N\r\nvspd=30\r\nvmm=Y\r\nname=Player\r\nsndv=32\r\nplnu=80\r\nsport=10666\r\nsaddr=127.0.0.1:10666\r\n"
    "rec=Y\r\ncplv=normal\r\nseats=PCCCCCCCCCCC\r\nteams=1,2,3,4,5,6,7,8,9,10,11,12\r\nhint=Y\r\nsingles=0\r\n"
    "singlewon=N\r\nscale=auto\r\nfit=Y\r\nwatchers=4\r\ncont=\r\n";

TEST_F(SettingsTest, WithoutAFileTheDefaultsAreWrittenBack) {
  LoadSettings();
  EXPECT_TRUE(Fullscreen) << "start-up flips it once and opens a window";
  Fullscreen = false;  // the window start-up opened
  SaveSettings();
  EXPECT_EQ(front::ReadFile("cfg"), Defaults);
}

TEST_F(SettingsTest, EveryKeyReadsByItsRule) {
  WriteCfg("sndv=200\n");
  LoadSettings();
  EXPECT_EQ(SoundVolume, 127);
  EXPECT_EQ(ScrollSpeed, 30);
  EXPECT_EQ(PlayerName, "Player");
  EXPECT_EQ(PortText, "10666");

  const struct {
    const char* line;
    bool fullscreen, mouseScroll;
    uint8_t scroll, volume, units;
    const char *name, *port, *address;
    // clang-format off
  } cases[] = {
      {"sndv=300", true, true, 30, 44, 80, "Player", "10666", "127.0.0.1:10666"},
      {"sndv=-1", true, true, 30, 127, 80, "Player", "10666", "127.0.0.1:10666"},
      {"vspd=fast", true, true, 0, 32, 80, "Player", "10666", "127.0.0.1:10666"},
      {"plnu=x", true, true, 30, 32, 1, "Player", "10666", "127.0.0.1:10666"},
      {"name=Gwendolyn", true, true, 30, 32, 80, "Gwendoly", "10666", "127.0.0.1:10666"},
      {"saddr=10.0.0.7", true, true, 30, 32, 80, "Player", "10666", "10.0.0.7:0"},
      {"saddr=kes-box.lan:010666", true, true, 30, 32, 80, "Player", "10666", "kes-box.lan:10666"},
      {"saddr=kes_box:5", true, true, 30, 32, 80, "Player", "10666", "0.0.0.0:5"},  // no host name
      {"sport=010666", true, true, 30, 32, 80, "Player", "10666", "127.0.0.1:10666"},
      {"fscr=N", true, true, 30, 32, 80, "Player", "10666", "127.0.0.1:10666"},
      {"fscr=Y", false, true, 30, 32, 80, "Player", "10666", "127.0.0.1:10666"},
      {"fscr=yes", false, true, 30, 32, 80, "Player", "10666", "127.0.0.1:10666"},
      {"fscr=", false, true, 30, 32, 80, "Player", "10666", "127.0.0.1:10666"},
      {"FSCR=Y", true, true, 30, 32, 80, "Player", "10666", "127.0.0.1:10666"},
      {"vmm=N", true, false, 30, 32, 80, "Player", "10666", "127.0.0.1:10666"},
      {"vmm=no", true, true, 30, 32, 80, "Player", "10666", "127.0.0.1:10666"},
      {"name", true, true, 30, 32, 80, "Player", "10666", "127.0.0.1:10666"},
      {"name=a=b", true, true, 30, 32, 80, "a=b", "10666", "127.0.0.1:10666"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ResetVariables();
    WriteCfg(std::string(c.line) + "\r\n");
    LoadSettings();
    EXPECT_EQ(Fullscreen, c.fullscreen);
    EXPECT_EQ(MouseScroll, c.mouseScroll);
    EXPECT_EQ(ScrollSpeed, c.scroll);
    EXPECT_EQ(SoundVolume, c.volume);
    EXPECT_EQ(UnitsPerUpdate, c.units);
    EXPECT_EQ(PlayerName, c.name);
    EXPECT_EQ(PortText, c.port);
    EXPECT_EQ(AddressText, c.address);
  }
}

// The window's scale is a digit 1..4 or the largest the desktop holds; a scale this
// version cannot show is that too. Full screen fits the picture unless told N.
TEST_F(SettingsTest, TheScaleAndTheFitAreReadAndSaved) {
  const struct {
    const char* line;
    uint8_t scale;
    bool fit;
  } cases[] = {{"scale=1", 1, true}, {"scale=4", 4, true},  {"scale=auto", 0, true}, {"scale=5", 0, true},
               {"scale=0", 0, true}, {"scale=22", 0, true}, {"scale=", 0, true},     {"scale=-2", 0, true},
               {"fit=N", 0, false},  {"fit=Y", 0, true},    {"fit=no", 0, true},     {"scale=3\r\nfit=N", 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ResetVariables();
    WindowScale = 2, FullscreenFit = false;  // what a missing key leaves alone
    WriteCfg(std::string(c.line) + "\r\n");
    LoadSettings();
    const bool scaleGiven = std::string(c.line).find("scale=") != std::string::npos;
    const bool fitGiven = std::string(c.line).find("fit=") != std::string::npos;
    EXPECT_EQ(WindowScale, scaleGiven ? c.scale : 2);
    EXPECT_EQ(FullscreenFit, fitGiven ? c.fit : false);
  }
  for (const auto& [scale, fit, saved] : {std::tuple{uint8_t(3), false, "\r\nscale=3\r\nfit=N\r\n"},
                                          std::tuple{uint8_t(0), true, "\r\nscale=auto\r\nfit=Y\r\n"}}) {
    WindowScale = scale, FullscreenFit = fit;
    SaveSettings();
    EXPECT_NE(front::ReadFile("cfg").find(saved), std::string::npos) << saved;
    WindowScale = 1, FullscreenFit = !fit;
    LoadSettings();
    EXPECT_EQ(WindowScale, scale);
    EXPECT_EQ(FullscreenFit, fit);
  }
}

// The game's server admits as many spectators as the file says, at most the table's
// size; a file without the key keeps the default.
TEST_F(SettingsTest, TheSpectatorLimitIsReadWithinTheTableAndSaved) {
  const struct {
    const char* line;
    uint8_t limit;
  } cases[] = {{"watchers=0", 0}, {"watchers=9", 9}, {"watchers=16", 16}, {"watchers=99", 16}, {"hint=Y", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ResetVariables();
    WriteCfg(std::string(c.line) + "\r\n");
    LoadSettings();
    EXPECT_EQ(SpectatorLimit, c.limit);
    SaveSettings();
    EXPECT_NE(front::ReadFile("cfg").find("\r\nwatchers=" + std::to_string(c.limit) + "\r\n"), std::string::npos);
  }
}

// The match the lobby offers to continue is kept by its file's name; a name that would
// break its line is forgotten rather than written.
TEST_F(SettingsTest, TheUnfinishedMatchIsKeptByItsFilesName) {
  for (const auto& [name, kept] : {std::pair{"replays/2027-01-02_101500.krr", "replays/2027-01-02_101500.krr"},
                                   std::pair{"", ""}, std::pair{"a\nsndv=0.krr", ""}, std::pair{"b\r.krr", ""}}) {
    SCOPED_TRACE(name);
    UnfinishedMatch = name;
    SaveSettings();
    UnfinishedMatch = "other.krr";
    LoadSettings();
    EXPECT_EQ(UnfinishedMatch, kept);
    EXPECT_EQ(SoundVolume, 32);
  }
}

// The computer's level is kept by name; a file without the key, or with a word this
// version does not know, plays the design's computer.
TEST_F(SettingsTest, TheComputerLevelIsReadByNameAndFixedUpToNormal) {
  const struct {
    const char* text;
    uint8_t level;
  } cases[] = {{"cplv=easy\r\n", LevelEasy},
               {"cplv=hard\r\n", LevelHard},
               {"cplv=normal\r\n", LevelNormal},
               {"cplv=Hard\r\n", LevelNormal},
               {"cplv=2\r\n", LevelNormal},
               {"cplv=\r\n", LevelNormal},
               {"cplv=hard\r\ncplv=x\r\n", LevelNormal},
               {"vspd=10\r\n", LevelEasy}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LevelChoice = LevelEasy;  // what a missing key leaves alone
    WriteCfg(c.text);
    LoadSettings();
    EXPECT_EQ(LevelChoice, c.level);
  }
  for (uint8_t level : {LevelEasy, LevelNormal, LevelHard}) {
    LevelChoice = level;
    SaveSettings();
    LevelChoice = LevelNormal;
    LoadSettings();
    EXPECT_EQ(LevelChoice, level);
  }
  LevelChoice = LevelHard;
  SaveSettings();
  EXPECT_NE(front::ReadFile("cfg").find("\r\ncplv=hard\r\n"), std::string::npos);
}

TEST_F(SettingsTest, LinesEndAtLfCrLfOrCrAndTheLastValueWins) {
  WriteCfg("vspd=10\rvspd=12\nsndv=5\r\n\r\nname=Ann\rname=Bo");
  LoadSettings();
  EXPECT_EQ(ScrollSpeed, 12);
  EXPECT_EQ(SoundVolume, 5);
  EXPECT_EQ(PlayerName, "Bo");
}

// A hand-edited name holding a NUL byte: the name played under is the one saved.
TEST_F(SettingsTest, ANameEndsAtANulByte) {
  WriteCfg(std::string("name=Ab\0cdefghij\r\n", 18));
  LoadSettings();
  EXPECT_EQ(PlayerName, "Ab");
  SaveSettings();
  std::ifstream in("cfg", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("\r\nname=Ab\r\n"), std::string::npos) << saved;
}

TEST_F(SettingsTest, WhatIsSavedIsReadBack) {
  Fullscreen = true, ScrollSpeed = 45, MouseScroll = false, PlayerName = "Kes", SoundVolume = 0;
  UnitsPerUpdate = 200, PortText = "4000", AddressText = "10.1.2.3:4000", RecordMatches = false;
  SaveSettings();
  ResetVariables();
  LoadSettings();
  EXPECT_FALSE(Fullscreen) << "saved in full screen: start-up's flip reaches it";
  EXPECT_EQ(ScrollSpeed, 45);
  EXPECT_FALSE(MouseScroll);
  EXPECT_EQ(PlayerName, "Kes");
  EXPECT_EQ(SoundVolume, 0);
  EXPECT_EQ(UnitsPerUpdate, 200);
  EXPECT_EQ(PortText, "4000");
  EXPECT_EQ(AddressText, "10.1.2.3:4000");
  EXPECT_FALSE(RecordMatches);
}

// The lobby's seats: a setup saved is read back whole; a value that is not a whole,
// good setup leaves the one there was, and each key is read on its own.
TEST_F(SettingsTest, TheLobbysSeatsAreReadBackWholeOrNotAtAll) {
  KeptControllers[1] = ControllerComputer, KeptControllers[5] = ControllerHuman;
  for (uint8_t p = 6; p <= MaxSeat; ++p) KeptControllers[p] = ControllerClosed;
  KeptTeams[2] = 1, KeptTeams[12] = 3;
  SaveSettings();
  const std::string saved = front::ReadFile("cfg");
  EXPECT_NE(saved.find("\r\nseats=CCCCP-------\r\nteams=1,1,3,4,5,6,7,8,9,10,11,3\r\n"), std::string::npos) << saved;
  ForgetSeatSetup();
  LoadSettings();
  EXPECT_EQ(SeatLetters(), "CCCCP-------");
  EXPECT_EQ(SeatTeams(), "1,1,3,4,5,6,7,8,9,10,11,3");
  EXPECT_EQ(KeptLocalSeat(), 5);

  // clang-format off
  const char* const bad[] = {
      "seats=PCCCCCCCCCC",            // eleven seats
      "seats=PCCCCCCCCCCCC",          // thirteen
      "seats=CCCCCCCCCCCC",           // nobody's seat
      "seats=PPCCCCCCCCCC",           // two players
      "seats=PCCCCCCCCCCc",           // a letter the lobby does not show
      "seats=",
      "teams=1,2,3,4,5,6,7,8,9,10,11",     // eleven teams
      "teams=1,2,3,4,5,6,7,8,9,10,11,12,1",
      "teams=0,2,3,4,5,6,7,8,9,10,11,12",  // the neutral seat's team
      "teams=1,2,3,4,5,6,7,8,9,10,11,13",
      "teams=1,2,3,4,5,6,7,8,9,10,11,268",  // 12 in its low 8 bits
      "teams=1,2,3,4,5,6,7,8,9,10,11,12,",
      "teams=1;2;3;4;5;6;7;8;9;10;11;12",
      "teams= 1,2,3,4,5,6,7,8,9,10,11,12",
      "teams=-1,2,3,4,5,6,7,8,9,10,11,12",
  };
  // clang-format on
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    ForgetSeatSetup();
    KeptControllers[1] = ControllerClosed, KeptControllers[3] = ControllerHuman, KeptTeams[4] = 9;
    WriteCfg(std::string(line) + "\r\n");
    LoadSettings();
    EXPECT_EQ(SeatLetters(), "-CPCCCCCCCCC");
    EXPECT_EQ(SeatTeams(), "1,2,3,9,5,6,7,8,9,10,11,12");
  }
  // An old file, without the keys, leaves the lobby as a reset makes it.
  ForgetSeatSetup();
  WriteCfg("fscr=N\r\nname=Kes\r\n");
  LoadSettings();
  EXPECT_EQ(SeatLetters(), "PCCCCCCCCCCC");
  EXPECT_EQ(SeatTeams(), "1,2,3,4,5,6,7,8,9,10,11,12");
}

TEST_F(SettingsTest, OnlyRecNTurnsTheRecordingOff) {
  for (const char* line : {"rec=N", "rec=Y", "rec=no", "rec="}) {
    SCOPED_TRACE(line);
    ResetVariables();
    WriteCfg(std::string(line) + "\r\n");
    LoadSettings();
    EXPECT_EQ(RecordMatches, std::string(line) != "rec=N");
  }
}

// The hints' keys: an old file without them gives a beginner's hints; only N turns them
// off, only Y counts a victory, and the count stops at 255 rather than wrap round to a
// beginner's.
TEST_F(SettingsTest, TheHintKeysReadByTheirRulesAndAreSavedBack) {
  const struct {
    const char* text;
    bool wanted;
    uint8_t played;
    bool won;
  } cases[] = {{"vspd=30\r\n", true, 0, false},       {"hint=N\r\n", false, 0, false},
               {"hint=no\r\n", true, 0, false},       {"hint=\r\n", true, 0, false},
               {"singles=2\r\n", true, 2, false},     {"singles=300\r\n", true, 255, false},
               {"singles=x\r\n", true, 0, false},     {"singlewon=Y\r\n", true, 0, true},
               {"singlewon=yes\r\n", true, 0, false}, {"HINT=N\r\n", true, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ResetVariables();
    WriteCfg(c.text);
    LoadSettings();
    EXPECT_EQ(HintsWanted, c.wanted);
    EXPECT_EQ(SinglesPlayed, c.played);
    EXPECT_EQ(SingleWon, c.won);
    EXPECT_EQ(ScrollSpeed, 30);  // the old keys keep their meaning beside the new ones
  }
  HintsWanted = false, SinglesPlayed = 3, SingleWon = true;
  SaveSettings();
  ResetVariables();
  LoadSettings();
  EXPECT_FALSE(HintsWanted);
  EXPECT_EQ(SinglesPlayed, 3);
  EXPECT_TRUE(SingleWon);
}

TEST_F(SettingsTest, AReadOnlyFileIsNotReadAndCannotBeSaved) {
  WriteCfg("vspd=99\r\n");
  ASSERT_EQ(chmod("cfg", 0444), 0);
  if (geteuid() == 0) GTEST_SKIP() << "root can write a read-only file";
  LoadSettings();
  EXPECT_EQ(ScrollSpeed, 30);
  EXPECT_EXIT(SaveSettings(), ::testing::ExitedWithCode(1), "");
}

TEST_F(SettingsTest, AFailedSaveEndsTheProgram) {
  std::filesystem::create_directory("cfg");  // a folder cannot be written as a file
  EXPECT_EXIT(SaveSettings(), ::testing::ExitedWithCode(1), "");
}

}  // namespace
