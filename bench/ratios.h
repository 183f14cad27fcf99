// The console report of a benchmark program, followed by each measure as a multiple of
// a floor measured in the same run (medians when the run has repetitions), so that a
// result reads the same on a fast and on a slow or busy machine.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// A measure, the floor it is set against, and the ratio it should stay within (0: none).
// A measure held to a fixed budget (the 16 ms of a frame) names no floor and gives it.
struct TRatio {
  const char* Measure;
  const char* Floor;
  double Goal;
  double BudgetNanoseconds = 0;
};

// Google Benchmark hands its results only to a reporter object, so this one is a class.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<TRatio> ratios) : Ratios(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const std::string& name = run.run_name.function_name;
      if (!median && FromMedian[name]) continue;
      Nanoseconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      FromMedian[name] = median;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-26s %-22s %10s %8s\n", "measure", "floor", "ratio", "goal");
    for (const TRatio& r : Ratios) {
      const bool budget = r.BudgetNanoseconds > 0;
      if (!Nanoseconds.count(r.Measure) || (!budget && !Nanoseconds.count(r.Floor))) continue;
      const double ratio = Nanoseconds[r.Measure] / (budget ? r.BudgetNanoseconds : Nanoseconds[r.Floor]);
      if (budget)
        std::printf("%-26s %-19.0f ms %9.2fx", r.Measure, r.BudgetNanoseconds / 1e6, ratio);
      else
        std::printf("%-26s %-22s %9.2fx", r.Measure, r.Floor, ratio);
      if (r.Goal > 0) std::printf(" %7.2fx %s", r.Goal, ratio <= r.Goal ? "met" : "MISSED");
      std::printf("\n");
    }
  }

 private:
  std::vector<TRatio> Ratios;
  std::map<std::string, double> Nanoseconds;
  std::map<std::string, bool> FromMedian;
};
