// Headless playback of a replay beside the same match played by kestrune-sim's own
// set-up, and the same match while it is being recorded: ticks per second of each.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/inputs.h"
#include "core/tick.h"
#include "match.h"
#include "replay/playback.h"
#include "replay/record.h"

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

}  // namespace

BENCHMARK_MAIN();
