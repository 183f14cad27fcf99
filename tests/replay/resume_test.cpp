// Continuing a match from its replay: a match left before its outcome and continued
// goes on exactly as it would have without the break, its replay, one file, plays to the
// digest the match ended on live, and a replay that cannot be continued is refused with
// its reason, the game left as it was.
#include "replay/resume.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/digest.h"
#include "core/inputs.h"
#include "core/version.h"
#include "match.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "replay_fixture.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ResumeTest : public ReplayFixture {
 protected:
  void TearDown() override {
    UnfinishedMatch.clear();
    ReplayFixture::TearDown();
  }

  // A match of `seats` computer seats recorded for `ticks` ticks, then left (as a reset
  // or the program's end leaves it).
  static void PlayAndLeave(const std::string& path, int seats, uint32_t seed, int ticks) {
    TSimOptions options;
    options.Seats = seats;
    options.Seed = seed;
    SetUpSimMatch(options);
    ASSERT_TRUE(StartRecording(path));
    RunTicks(ticks);
    EndInputs();
  }

  // The whole file played from its start, as kestrune-sim plays it: its final digest.
  static uint64_t Replayed(const std::string& path) {
    std::string reason;
    EXPECT_TRUE(LoadReplay(path, Replay, reason)) << reason;
    StartPlayback();
    while (PlaybackStep()) SimTick();
    EndInputs();
    ReplayPlaying = false;
    return StateDigest();
  }
};

// Left at each of these ticks (on a mark, just after one, before the first) and continued
// to the same end, the match ends on the digest of the match played through, and so does
// its replay; a second break in the continued match changes nothing either.
TEST_F(ResumeTest, AContinuedMatchEndsAsThoughItHadNeverBeenLeft) {
  constexpr int End = 2500;
  PlayAndLeave("straight.krr", 4, 11, End);
  const uint64_t straight = StateDigest();
  ASSERT_EQ(Outcome, 0) << "the match must still be undecided for the comparison";
  const struct {
    int Left;       // the tick the match is left at
    int LeftAgain;  // and left again at, once continued (0: played to the end at once)
  } cases[] = {{1200, 0}, {1201, 0}, {0, 0}, {333, 1800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "left at " << c.Left << ", again at " << c.LeftAgain);
    PlayAndLeave("left.krr", 4, 11, c.Left);
    EXPECT_EQ(UnfinishedMatch, "left.krr");
    for (int at = c.Left; at < End;) {
      std::string reason;
      ASSERT_TRUE(ContinueMatch("left.krr", GameSingle, reason)) << reason;
      EXPECT_EQ(InputTick, uint32_t(at));
      EXPECT_EQ(PausedBy, LocalPlayer) << "a continued match waits for its player";
      EXPECT_EQ(RecordingPath, "left.krr");
      PausedBy = 0;  // the player's Pause, before the first tick: the match goes on as it was
      const int until = at < c.LeftAgain ? c.LeftAgain : End;
      RunTicks(until - at);
      EndInputs();
      at = until;
    }
    EXPECT_EQ(StateDigest(), straight);
    EXPECT_EQ(Replayed("left.krr"), straight);
    EXPECT_TRUE(Replay.Ended);
    EXPECT_EQ(Replay.EndTick, uint32_t(End));
    EXPECT_EQ(Replay.EndDigest, straight);
  }
}

// The pause a continued match starts in, and whatever the seats do after it, are the
// continued file's inputs: it plays to the digest the live match ended on.
TEST_F(ResumeTest, TheReplayOfAContinuedMatchPlaysToItsLiveDigest) {
  PlayAndLeave("paused.krr", 3, 5, 700);
  std::string reason;
  ASSERT_TRUE(ContinueMatch("paused.krr", GameSingle, reason)) << reason;
  RunTicks(90);  // paused: the ticks count, nothing moves
  PausedBy = 0;
  Players[2].Name = "Renamed";  // a change from outside the tick, as the lobby's would be
  RunTicks(400);
  EndInputs();
  const uint64_t live = StateDigest();
  EXPECT_EQ(Replayed("paused.krr"), live);
  EXPECT_EQ(Replay.EndTick, 1190u);
  EXPECT_EQ(Replay.EndDigest, live);
}

// Each file that cannot be continued is refused with its reason, the lobby's game type,
// mode and seat left as they were, the file untouched and no longer offered.
TEST_F(ResumeTest, AReplayThatCannotBeContinuedIsRefusedWithItsReason) {
  PlayAndLeave("good.krr", 4, 3, 400);
  const std::vector<uint8_t> good = Bytes("good.krr");
  TSimOptions alone;
  alone.Seats = 1;  // seat 1 alone wins at once
  SetUpSimMatch(alone);
  ASSERT_TRUE(StartRecording("won.krr"));
  for (int i = 0; i < 100 && Outcome == 0; ++i) SimTick();
  ASSERT_NE(Outcome, 0);
  EndInputs();
  EXPECT_EQ(UnfinishedMatch, "good.krr") << "a decided match is not offered; the last one left still is";

  std::vector<uint8_t> otherVersion = good;
  const size_t versionAt = 6 + 1;  // magic and format, then the version's length
  ASSERT_EQ(std::string(otherVersion.begin() + versionAt, otherVersion.begin() + versionAt + 4), GameVersion);
  otherVersion[versionAt + 3] = '4';
  std::vector<uint8_t> cut(good.begin(), good.end() - 5);  // inside its end record
  std::vector<uint8_t> wrongEnd = good;
  wrongEnd.back() ^= 1;  // the end's digest
  TSimOptions server;
  SetUpSimMatch(server);
  GameType = GameServer;
  ASSERT_TRUE(StartRecording("lan.krr"));
  RunTicks(10);
  EndInputs();
  Write("version.krr", otherVersion);
  Write("cut.krr", cut);
  Write("end.krr", wrongEnd);

  const struct {
    std::string Path;
    std::string Reason;
  } cases[] = {
      {"version.krr", "version.krr was recorded by version 3.54; this is 3.55"},
      {"cut.krr", "cut.krr is truncated (it ends inside a record at byte " + std::to_string(good.size() - 14) + ")"},
      {"won.krr", "won.krr was played to its outcome"},
      {"end.krr", "end.krr does not play to the state recorded at its end"},
      {"lan.krr", "lan.krr is of a LAN match; kestrune-server --continue continues it"},
      {"missing.krr", "missing.krr cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    ResetMatch();
    MatchRunning = false;
    GameType = GameSingle, GameMode = ModeCoop, LocalPlayer = 3;
    UnfinishedMatch = c.Path;
    const std::vector<uint8_t> before = Bytes(c.Path);
    std::string reason;
    EXPECT_FALSE(ContinueMatch(c.Path, GameSingle, reason));
    EXPECT_EQ(reason, c.Reason);
    EXPECT_FALSE(MatchRunning);
    EXPECT_FALSE(ReplayPlaying);
    EXPECT_EQ(GameType, GameSingle);
    EXPECT_EQ(GameMode, ModeCoop);
    EXPECT_EQ(LocalPlayer, 3);
    EXPECT_EQ(RecordingPath, "");
    EXPECT_EQ(Bytes(c.Path), before) << "the refused file was written to";
    EXPECT_EQ(UnfinishedMatch, "");
  }
}

}  // namespace
