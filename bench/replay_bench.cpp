// Headless playback of a replay beside the same match played by kestrune-sim's own
// set-up, and the same match while it is being recorded: ticks per second of each. And a
// seek in a 60-minute replay (a 4-seat Melee, a 12-seat Coop) beside playing the same
// span from the start, as a viewer without snapshots would: each seek lands one tick
// before a snapshot, the farthest a seek can lie from one, and its worst time is counted.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/inputs.h"
#include "core/tick.h"
#include "match.h"
#include "ratios.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "replay/seek.h"

namespace {

constexpr uint32_t MatchTicks = 3000;

// All three benchmarks take these same seats and seed, so their tick rates compare like with like.
TSimOptions Options() {
  TSimOptions options;
  options.Seats = 4;
  options.Seed = 3;
  return options;
}

// The process id keeps two runs at once from sharing a file. RecordMatch and PlayReplay do share
// the name, so each removes the file when done.
std::string ReplayFile() { return "/tmp/kestrune-bench-" + std::to_string(::getpid()) + ".krr"; }

void PlayMatch(benchmark::State& state) {
  for (auto _ : state) {
    SetUpSimMatch(Options());
    for (uint32_t t = 0; t < MatchTicks; ++t) SimTick();
    EndInputs();
  }
  // Items are ticks: 10 iterations report 30,000. Set-up and EndInputs run inside the timed loop,
  // so the rate carries their cost too.
  state.SetItemsProcessed(int64_t(state.iterations()) * MatchTicks);
}
BENCHMARK(PlayMatch)->Unit(benchmark::kMillisecond);

void RecordMatch(benchmark::State& state) {
  const std::string file = ReplayFile();
  for (auto _ : state) {
    SetUpSimMatch(Options());
    StartRecording(file);
    for (uint32_t t = 0; t < MatchTicks; ++t) SimTick();
    EndInputs();
  }
  std::remove(file.c_str());
  state.SetItemsProcessed(int64_t(state.iterations()) * MatchTicks);
}
BENCHMARK(RecordMatch)->Unit(benchmark::kMillisecond);

void PlayReplay(benchmark::State& state) {
  const std::string file = ReplayFile();
  // The match is recorded once, ahead of the timed loop, so only playback is measured.
  SetUpSimMatch(Options());
  StartRecording(file);
  for (uint32_t t = 0; t < MatchTicks; ++t) SimTick();
  EndInputs();
  std::string reason;
  // After SkipWithError the loop below runs no iteration, and the reason is reported instead of a
  // rate.
  if (!LoadReplay(file, Replay, reason)) state.SkipWithError(reason.c_str());
  std::remove(file.c_str());
  for (auto _ : state) {
    StartPlayback();
    while (PlaybackStep()) SimTick();
    EndInputs();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * MatchTicks);
}
BENCHMARK(PlayReplay)->Unit(benchmark::kMillisecond);

constexpr uint32_t HourTicks = 60 * 60 * 60;

// A match of an hour, recorded and read back.
TReplay RecordHour(const TSimOptions& options) {
  const std::string file = ReplayFile();
  SetUpSimMatch(options);
  StartRecording(file);
  for (uint32_t t = 0; t < HourTicks; ++t) SimTick();
  EndInputs();
  TReplay replay;
  std::string reason;
  if (!LoadReplay(file, replay, reason)) std::fprintf(stderr, "%s\n", reason.c_str());
  std::remove(file.c_str());
  return replay;
}

TSimOptions Coop12() {
  TSimOptions options;
  options.Mode = ModeCoop;
  options.Seed = 3;
  return options;
}

TReplay MeleeHour, CoopHour;

// The seeks' targets: one tick before the n-th snapshot, the spans taken in a shuffled order.
uint32_t SeekTarget(uint32_t n) {
  const uint32_t spans = Replay.EndTick / SnapshotSpacing;
  return (n * 37 % spans + 1) * SnapshotSpacing - 1;
}

// Every seek from where the one before landed, the scout having played the whole replay.
void Seek(benchmark::State& state, const TReplay& replay) {
  Replay = replay;
  StartPlayback();
  StartSeeking();
  while (ScoutAhead(1000)) {
  }
  double worst = 0;
  uint32_t n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    SeekTo(SeekTarget(n++));
    worst =
        std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["worst_ms"] = worst;
  state.counters["spacing"] = SnapshotSpacing;
  state.counters["snapshot_MB"] = double(SnapshotMemory) / (1 << 20);
}

// The same targets reached by playing from the start.
void PlayToTheTick(benchmark::State& state, const TReplay& replay) {
  Replay = replay;
  uint32_t n = 0;
  for (auto _ : state) {
    const uint32_t target = SeekTarget(n++);
    StartPlayback();
    while (InputTick < target && PlaybackStep()) SimTick();
  }
}

void SeekMelee60Minutes(benchmark::State& state) { Seek(state, MeleeHour); }
void PlayToTheTickMelee60Minutes(benchmark::State& state) { PlayToTheTick(state, MeleeHour); }
void SeekCoop60Minutes(benchmark::State& state) { Seek(state, CoopHour); }
void PlayToTheTickCoop60Minutes(benchmark::State& state) { PlayToTheTick(state, CoopHour); }
BENCHMARK(SeekMelee60Minutes)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayToTheTickMelee60Minutes)->Unit(benchmark::kMillisecond);
BENCHMARK(SeekCoop60Minutes)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayToTheTickCoop60Minutes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MeleeHour = RecordHour(Options());
  CoopHour = RecordHour(Coop12());
  // How many seeks the playing from the start would take.
  RatioReporter report({{"PlayToTheTickMelee60Minutes", "SeekMelee60Minutes", 0},
                        {"PlayToTheTickCoop60Minutes", "SeekCoop60Minutes", 0}});
  benchmark::RunSpecifiedBenchmarks(&report);
  benchmark::Shutdown();
  return 0;
}
