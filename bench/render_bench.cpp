// The cost of drawing one frame of the world view: 400 units on the draw list, 60
// beams, 60 effects and a view of mixed fog, the same under fog that is fading all
// over, and an empty lit view; of the heaviest steps alone; and of the side panel's
// rebuild, which one frame in four adds. Beside them the floor: copying one screen
// of pixels. The front end runs under SDL's dummy driver with the generated graphics
// of the run folder.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/startup.h"
#include "core/state.h"
#include "frame/panels.h"
#include "frame/world.h"
#include "ratios.h"
#include "render/screen.h"
#include "ui/chat.h"
#include "ui/input.h"

namespace {

TEffect SceneEffects[EffectCount + 1];

// Lit, fading and dark cells in turn over the whole view.
void MixFog() {
  for (int c = 0; c < FogCells; ++c)
    for (int r = 0; r < FogCells; ++r) Fog[c * FogCells + r] = uint8_t((c + r) % 3);
}

// Camera at (1000, 1000): the view shows world x 1160..1800 and y 1000..1600.
void BuildScene() {
  CameraX = 1000;
  CameraY = 1000;
  for (uint16_t i = 1; i <= DrawListSize; ++i) {
    TUnit& u = Units[i];
    u = TUnit{};
    const int kind = i % 10;
    u.Kind = kind < 4    ? KindTick
             : kind < 7  ? KindTank
             : kind == 7 ? KindTurel
             : kind == 8 ? KindFactory
                         : KindGenerator;
    u.Owner = uint8_t(i % 13);
    u.Hp = u.MaxHp = 100;
    u.X = u.DrawX = int16_t(1150 + (i * 37) % 660);
    u.Y = u.DrawY = int16_t(990 + (i * 53) % 620);
    u.Heading = int16_t(1 + (i * 41) % 360);
    u.Steps = int16_t(i % 8);
    u.Radius = 16;
    u.SelectRadius = 17;
    u.Color = PlayerColors[u.Owner];
    u.Timer = u.Kind == KindTank ? 30 : u.Kind == KindTurel ? 40 : u.Kind == KindFactory ? 300 : int16_t(i % 31);
    u.Product = uint8_t(1 + i % 2);
    u.Target = uint16_t(1 + (i * 7) % DrawListSize);  // every Tank and Turel is firing
    u.Flash = uint8_t(i % 5 == 0 ? i % 31 : 0);
    u.Selected = u.Owner == LocalPlayer;
    u.Group = uint8_t(i % 3);
  }
  for (int i = 1; i <= EffectCount; ++i)
    SceneEffects[i] = TEffect{int16_t(1180 + i * 10), int16_t(1020 + i * 9), int16_t(1 + i % 34), int16_t(i % 3)};
  MixFog();
}

void FillLists() {
  for (uint16_t i = 1; i <= DrawListSize; ++i) DrawList[i] = i;
  DrawCount = DrawListSize;
  std::memcpy(Effects, SceneEffects, sizeof Effects);
}

// The floor: one screen of pixels copied.
void BM_ScreenMemcpy(benchmark::State& state) {
  const size_t bytes = size_t(ScreenSurface->pitch) * ScreenSurface->h;
  std::vector<uint8_t> frame(bytes, 1);
  for (auto _ : state) {
    std::memcpy(ScreenSurface->pixels, frame.data(), bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScreenMemcpy)->Unit(benchmark::kMicrosecond);

// A frame between two panel rebuilds, as three frames in four are.
void BM_DrawFrame(benchmark::State& state) {
  Phase4 = 1;
  for (auto _ : state) {
    FillLists();
    DrawFrame();
  }
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);

// The worst fog: every cell of the view fading, each shaded by half.
void BM_DrawFrameAllFading(benchmark::State& state) {
  Phase4 = 1;
  std::memset(Fog, 1, sizeof Fog);
  for (auto _ : state) {
    FillLists();
    DrawFrame();
  }
  MixFog();
}
BENCHMARK(BM_DrawFrameAllFading)->Unit(benchmark::kMicrosecond);

// No unit, beam or effect, everything lit: the background, the panel and the pointer.
void BM_DrawFrameEmpty(benchmark::State& state) {
  Phase4 = 1;
  std::memset(Fog, 2, sizeof Fog);
  for (auto _ : state) DrawFrame();
  MixFog();
}
BENCHMARK(BM_DrawFrameEmpty)->Unit(benchmark::kMicrosecond);

void BM_DrawUnitsAndBeams(benchmark::State& state) {
  for (auto _ : state) {
    FillLists();
    DrawUnits();
    DrawBeams();
  }
}
BENCHMARK(BM_DrawUnitsAndBeams)->Unit(benchmark::kMicrosecond);

void BM_DrawFog(benchmark::State& state) {
  for (auto _ : state) DrawFog();
}
BENCHMARK(BM_DrawFog)->Unit(benchmark::kMicrosecond);

// The panel as it is rebuilt every fourth frame, with the statistics overlay and the
// open chat line over the view.
void BM_DrawPanels(benchmark::State& state) {
  StatsShown = true;
  ChatActive = true;
  for (auto _ : state) {
    Phase4 = 0;
    DrawPanels();
  }
  StatsShown = ChatActive = false;
}
BENCHMARK(BM_DrawPanels)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // A folder of its own with a copy of the generated graphics, so that the run
  // folder's log is left alone.
  const std::filesystem::path graphics = std::filesystem::path(KESTRUNE_RUN_DIR) / "graphics";
  std::string folder = (std::filesystem::temp_directory_path() / "kestrune-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  std::error_code failure;
  std::filesystem::copy(graphics, std::filesystem::path(folder) / "graphics", failure);
  if (failure) {
    std::fprintf(stderr, "bench_render: no graphics in %s (build the assets target)\n", graphics.c_str());
    std::filesystem::remove_all(folder);
    return 1;
  }
  std::filesystem::current_path(folder);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  StartUp();
  if (!Running) return 1;
  BuildScene();
  RatioReporter report({{"BM_DrawFrame", "BM_ScreenMemcpy", 25},
                        {"BM_DrawFrameAllFading", "BM_ScreenMemcpy", 40},
                        {"BM_DrawFrameEmpty", "BM_ScreenMemcpy", 4},
                        {"BM_DrawUnitsAndBeams", "BM_ScreenMemcpy", 0},
                        {"BM_DrawFog", "BM_ScreenMemcpy", 0},
                        {"BM_DrawPanels", "BM_ScreenMemcpy", 0}});
  benchmark::RunSpecifiedBenchmarks(&report);
  ShutDown();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
