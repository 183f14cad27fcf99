// The cost of showing the 800 x 600 picture larger: the whole-factor blocks of a scaled
// window (and of a full screen the picture fits exactly), and the smooth fit of a full
// screen that is not a whole multiple of it. Each against its floor in the same run: a
// memcpy of one output frame of the same size, what even the cheapest present must write.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ratios.h"
#include "render/scale.h"

namespace {

struct TCase {
  const char* Name;
  int Width, Height;  // of the scaled picture
  int Factor;         // the whole factor, or 0 for the smooth fit
  double Goal;        // times the memcpy of that size
};

const TCase Cases[] = {
    {"window x2", 1600, 1200, 2, 2},     {"window x3", 2400, 1800, 3, 2},     {"fit 1920x1080", 1440, 1080, 0, 4},
    {"fit 2560x1440", 1920, 1440, 0, 4}, {"fit 3840x2160", 2880, 2160, 0, 4},
};

std::vector<uint32_t> Picture(size_t(ScreenWidth) * ScreenHeight);
TSmoothScaler Smooth;

void Memcpy(benchmark::State& state, const TCase& c) {
  const size_t bytes = size_t(c.Width) * c.Height * sizeof(uint32_t);
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
}

void Scale(benchmark::State& state, const TCase& c) {
  std::vector<uint32_t> target(size_t(c.Width) * c.Height);
  if (c.Factor == 0) PrepareSmooth(Smooth, c.Width, c.Height);
  for (auto _ : state) {
    if (c.Factor)
      ScaleWhole(Picture.data(), ScreenWidth, target.data(), c.Width, c.Factor);
    else
      ScaleSmooth(Smooth, Picture.data(), ScreenWidth, target.data(), c.Width);
    benchmark::ClobberMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // A game frame is no flat colour: random pixels keep every blend honest.
  std::mt19937 random(1);
  for (uint32_t& p : Picture) p = random() & 0xFFFFFF;
  std::vector<std::string> names;
  for (const TCase& c : Cases) names.push_back(c.Name), names.push_back(std::string("memcpy ") + c.Name);
  std::vector<TRatio> ratios;
  for (size_t i = 0; i < std::size(Cases); ++i) {
    const TCase& c = Cases[i];
    benchmark::RegisterBenchmark(names[2 * i].c_str(), Scale, c)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(names[2 * i + 1].c_str(), Memcpy, c)->Unit(benchmark::kMicrosecond);
    ratios.push_back({names[2 * i].c_str(), names[2 * i + 1].c_str(), c.Goal});
  }
  RatioReporter report(ratios);
  benchmark::RunSpecifiedBenchmarks(&report);
  return 0;
}
