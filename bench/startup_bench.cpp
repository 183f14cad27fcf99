// The start-up of kestrune-sim: the program run for a match of one tick and waited for,
// beside the floor of a bare C++ program run the same way. Both are the loader's and the
// kernel's work for the most part, so the ratio shows what the tool's libraries add.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "ratios.h"

extern char** environ;

namespace {

// Runs the program with its arguments, its output thrown away, and waits for its end.
void RunProgram(benchmark::State& state, const char* const* argv) {
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, const_cast<char* const*>(argv), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not run to a clean end");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
}

void BM_SimStartUp(benchmark::State& state) {
  const char* const argv[] = {KESTRUNE_SIM, "--ticks", "1", "--quiet", nullptr};
  RunProgram(state, argv);
}
BENCHMARK(BM_SimStartUp)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor: a C++ program that does nothing.
void BM_BareProgram(benchmark::State& state) {
  const char* const argv[] = {BARE_PROGRAM, nullptr};
  RunProgram(state, argv);
}
BENCHMARK(BM_BareProgram)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter report({{"BM_SimStartUp", "BM_BareProgram", 2}});
  benchmark::RunSpecifiedBenchmarks(&report);
  benchmark::Shutdown();
  return 0;
}
