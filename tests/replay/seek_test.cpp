// Seeking in a replay: from any state, a seek to a tick, backward or forward, gives the
// state that playing straight to that tick gives (the digest and the fog compared), and
// the replay then ends on its recorded digest; over a long replay the snapshots stay
// within their table, and the scout leaves no seek more than their spacing to play.
#include "replay/seek.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/digest.h"
#include "core/inputs.h"
#include "fixture.h"
#include "front_fixture.h"
#include "match.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "replay_fixture.h"

namespace {

class SeekTest : public ReplayFixture {
 protected:
  // What playing straight gives after a tick: the digest and the fog of the recorded view.
  struct TMoment {
    uint64_t Digest;
    std::vector<uint8_t> Fog;
  };
  static TMoment Now() { return TMoment{StateDigest(), std::vector<uint8_t>(std::begin(Fog), std::end(Fog))}; }

  static void Load(const std::string& path) {
    std::string reason;
    ASSERT_TRUE(LoadReplay(path, Replay, reason)) << reason;
  }

  // The replay played from its start, without snapshots, to each of the ticks.
  static std::vector<TMoment> PlayStraight(const std::vector<uint32_t>& ticks) {
    std::vector<TMoment> moments;
    StartPlayback();
    for (uint32_t tick : ticks) {
      while (InputTick < tick && PlaybackStep()) SimTick();
      moments.push_back(Now());
    }
    return moments;
  }

  // The replay's end as kestrune-sim plays it, from the state now.
  static uint64_t PlayToTheEnd() {
    while (PlaybackStep()) SimTick();
    EndInputs();
    return StateDigest();
  }

  static void ExpectAt(uint32_t tick, const TMoment& straight) {
    EXPECT_EQ(InputTick, tick);
    EXPECT_EQ(StateDigest(), straight.Digest) << "after tick " << tick;
    EXPECT_TRUE(std::memcmp(Fog, straight.Fog.data(), sizeof Fog) == 0) << "the fog after tick " << tick;
  }

  static void Record(const std::string& path, const TSimOptions& options, int ticks) {
    SetUpSimMatch(options);
    ASSERT_TRUE(StartRecording(path));
    RunTicks(ticks);
    EndInputs();
  }
};

// The replays of the regression test (a match played in the window among them, with its
// orders), and a Coop match long enough for several snapshots.
TEST_F(SeekTest, ASeekBackOrForthGivesTheStateOfPlayingStraightToItsTick) {
  TSimOptions coop;
  coop.Mode = ModeCoop;
  coop.Seed = 7;
  Record("coop-long.krr", coop, 4000);
  const std::string replays = KESTRUNE_REPLAYS_DIR;
  const struct {
    std::string Path;
    std::vector<uint32_t> Ticks;  // in increasing order; each is sought from the end, then from the one before
  } cases[] = {
      {replays + "/window.krr", {0, 1, 100, 281, 282}},  {replays + "/melee.krr", {0, 599, 600, 601, 1799, 2999, 3000}},
      {replays + "/coop.krr", {1, 600, 1234, 1500}},     {replays + "/idle.krr", {59, 60, 1201, 2000}},
      {"coop-long.krr", {0, 5, 1200, 2399, 3333, 4000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    Load(c.Path);
    const std::vector<TMoment> straight = PlayStraight(c.Ticks);
    StartPlayback();
    StartSeeking();
    SeekTo(Replay.EndTick);  // forward across the whole replay, taking its snapshots
    for (size_t i = c.Ticks.size(); i-- > 0;) {
      SCOPED_TRACE(testing::Message() << "back to " << c.Ticks[i]);
      SeekTo(c.Ticks[i]);
      ExpectAt(c.Ticks[i], straight[i]);
      if (i + 1 == c.Ticks.size()) continue;
      SeekTo(c.Ticks[i + 1]);  // forward again, from the state now
      ExpectAt(c.Ticks[i + 1], straight[i + 1]);
      SeekTo(c.Ticks[i]);
      ExpectAt(c.Ticks[i], straight[i]);
    }
    SeekTo(Replay.EndTick + 1000);  // beyond the end is the end
    EXPECT_EQ(InputTick, Replay.EndTick);
    SeekTo(c.Ticks[0]);
    EXPECT_EQ(PlayToTheEnd(), Replay.EndDigest) << "the end after the seeks";
  }
}

// The scout plays ahead out of sight and gives the state back as it found it; the seeks
// then start from the snapshots it took.
TEST_F(SeekTest, TheScoutLeavesTheStateAsItFoundIt) {
  Load(std::string(KESTRUNE_REPLAYS_DIR) + "/melee.krr");
  const std::vector<TMoment> straight = PlayStraight({700, 2500});
  StartPlayback();
  StartSeeking();
  SeekTo(700);
  int calls = 0;
  while (ScoutAhead(250)) ++calls;
  // From the snapshot the seek took at 600, in calls of 250 ticks, the last one cut short.
  EXPECT_EQ(calls, int((Replay.EndTick - 600) / 250));
  EXPECT_FALSE(ReplaySeeking);
  ExpectAt(700, straight[0]);
  EXPECT_EQ(SnapshotsKept, int(Replay.EndTick / SnapshotSpacing) + 1);
  SeekTo(2500);
  EXPECT_EQ(SeekPlayed, 2500 % SnapshotSpacing) << "from the snapshot before it";
  ExpectAt(2500, straight[1]);
  EXPECT_EQ(PlayToTheEnd(), Replay.EndDigest);
}

// 100,000 ticks (28 minutes) of a seat that gives no orders: the table thins itself
// as it fills, so that it never holds more than its count, and a seek anywhere still
// plays less than the spacing.
TEST_F(SeekTest, TheSnapshotsStayWithinTheirBoundOverA100000TickReplay) {
  TSimOptions idle;
  idle.Seats = 1;
  idle.LocalIdle = true;
  Record("long.krr", idle, 100000);
  Load("long.krr");
  const std::vector<uint32_t> ticks = {3, 57599, 57600, 99999};
  const std::vector<TMoment> straight = PlayStraight(ticks);
  StartPlayback();
  StartSeeking();
  int most = 0;
  while (ScoutAhead(1000)) most = std::max(most, SnapshotsKept);
  EXPECT_LE(most, SnapshotCount);
  EXPECT_GT(SnapshotSpacing, FirstSnapshotSpacing) << "the table was thinned";
  EXPECT_LE(SnapshotSpacing * (SnapshotCount - 1), 2 * Replay.EndTick) << "and no more than it had to be";
  for (int i = 0; i < SnapshotsKept; ++i) EXPECT_EQ(Snapshots[i].State.InputTick, i * SnapshotSpacing) << i;
  for (size_t i = ticks.size(); i-- > 0;) {
    SeekTo(ticks[i]);
    EXPECT_LT(SeekPlayed, SnapshotSpacing) << ticks[i];
    ExpectAt(ticks[i], straight[i]);
  }
  EXPECT_EQ(PlayToTheEnd(), Replay.EndDigest);
}

}  // namespace
