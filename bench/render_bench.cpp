// The cost of drawing one frame of the world view: 400 units on the draw list, 60
// beams, 60 effects and a view of mixed fog, the same under fog that is fading all
// over, and an empty lit view; of the heaviest steps alone; and of the side panel's
// rebuild, which one frame in four adds. Beside them the floor: copying one screen
// of pixels, and the pixels each measure must write at the least. Then the all-dark
// fog step, the lobby's frame beside a loop that only flips the window, one unit drawn,
// and a frame with the 64 ticks it shows in a twelve-seat match. The front end runs
// under SDL's dummy driver (or the one SDL_VIDEODRIVER names, such as x11 under Xvfb,
// where a flip costs what it costs in the game) with the generated graphics of the run
// folder.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/loop.h"
#include "app/startup.h"
#include "core/setup.h"
#include "core/state.h"
#include "core/tick.h"
#include "frame/panels.h"
#include "frame/world.h"
#include "match.h"
#include "ratios.h"
#include "render/assets.h"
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

// The floor of a measure that writes `pixels` pixels: as many written at once from a
// buffer, at the machine's bandwidth for writes.
void WritePixels(benchmark::State& state, size_t pixels) {
  std::vector<uint32_t> from(pixels, 1), to(pixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), pixels * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
  }
  state.counters["pixels"] = double(pixels);
}

int DiscPixels(int radius) {
  int pixels = 0;
  for (int dy = -radius; dy <= radius; ++dy)
    pixels += std::max(0, DiscRight[radius][radius + dy] - DiscLeft[radius][radius + dy] + 1);
  return pixels;
}

int ImagePixels(const SDL_Surface* image) { return image ? image->w * image->h : 0; }

// The disc and the sprite of each unit on the list, as DrawUnit draws them.
int UnitPixels(const TUnit& u) {
  const int dir = std::max(HeadingDirection(u.Heading), 0);
  switch (u.Kind) {
    case KindTick: return DiscPixels(9) + ImagePixels(TickImages[std::clamp(u.Timer / 16, 0, 1)][dir]);
    case KindTank: return DiscPixels(4) + ImagePixels(TankImages[u.Steps % 2][dir % 4]);
    case KindTurel: return DiscPixels(5) + ImagePixels(TurelImage);
    case KindFactory: return DiscPixels(32) + ImagePixels(FactoryImage);
    default: return DiscPixels(24) + ImagePixels(MineralImage);
  }
}

// The mixed frame's pixels: the whole screen once, every unit's, and every cell of fog
// that is not lit once more.
void BM_FramePixels(benchmark::State& state) {
  size_t pixels = size_t(ScreenWidth) * ScreenHeight;
  for (uint16_t i = 1; i <= DrawListSize; ++i) pixels += UnitPixels(Units[i]);
  const int c0 = (CameraX + 160) / FogCellSize, r0 = CameraY / FogCellSize;
  for (int c = c0; c < c0 + 12; ++c)
    for (int r = r0; r < r0 + 9; ++r) pixels += Fog[c * FogCells + r] != 2 ? FogCellSize * FogCellSize : 0;
  WritePixels(state, pixels);
}
BENCHMARK(BM_FramePixels)->Unit(benchmark::kMicrosecond);

// A Tick that is neither selected nor flashing, as most units on the screen are.
uint16_t PlainTick() {
  uint16_t i = 1;
  while (!(Units[i].Kind == KindTick && !Units[i].Selected && Units[i].Flash == 0)) ++i;
  return i;
}

void BM_DrawUnit(benchmark::State& state) {
  const uint16_t tick = PlainTick();
  for (auto _ : state) DrawUnit(tick);
}
BENCHMARK(BM_DrawUnit);

void BM_UnitPixels(benchmark::State& state) { WritePixels(state, size_t(UnitPixels(Units[PlainTick()]))); }
BENCHMARK(BM_UnitPixels);

// The fog step over a view that is dark all over, as in the lobby.
void BM_DrawFogAllDark(benchmark::State& state) {
  std::memset(Fog, 0, sizeof Fog);
  for (auto _ : state) DrawFog();
  MixFog();
}
BENCHMARK(BM_DrawFogAllDark)->Unit(benchmark::kMicrosecond);

// The floor of the lobby: a loop that only flips the window.
void BM_FlipOnly(benchmark::State& state) {
  for (auto _ : state) SDL_Flip(VideoSurface);
}
BENCHMARK(BM_FlipOnly)->Unit(benchmark::kMicrosecond);

// One frame of the game in its lobby, as the game loop runs it: the input, the tick
// of a match not started, and the frame drawn and flipped. The match is reset as the
// game's start-up leaves it (the scene of the others gone, the fog dark all over).
void BM_LobbyFrame(benchmark::State& state) {
  ResetMatch();
  DrawCount = 0;
  std::memset(Effects, 0, sizeof Effects);
  for (auto _ : state) RunFrame();
}
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMicrosecond);

// A twelve-seat Coop match (the horde keeps every seat fighting) played to tick 3000.
void StartMidMatch() {
  TSimOptions options;
  options.Mode = ModeCoop;
  options.Seats = MaxSeat;
  options.Seed = 7;
  SetUpSimMatch(options);
  for (int t = 0; t < 3000; ++t) {
    SkipFrame();
    SimTick();
  }
}

// The replay viewer at 64x: 64 ticks of a twelve-seat match, all but the last frame
// skipped, and the last one drawn. The match is played between ticks 3000 and 9000,
// started again (unmeasured) when it passes them; it runs last, after the scene of the
// others.
void BM_FrameWith64Ticks(benchmark::State& state) {
  StartMidMatch();
  int live = 0, frames = 0;
  for (auto _ : state) {
    for (int t = 0; t < 63; ++t) {
      SkipFrame();
      SimTick();
    }
    DrawFrame();
    SimTick();
    for (int i = 1; i <= MaxUnits; ++i) live += Units[i].Hp > 0;
    ++frames;
    if (MatchTime > 9000) {
      state.PauseTiming();
      StartMidMatch();
      state.ResumeTiming();
    }
  }
  state.counters["live_units"] = frames > 0 ? double(live) / frames : 0;
}
BENCHMARK(BM_FrameWith64Ticks)->Unit(benchmark::kMicrosecond);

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
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  StartUp();
  if (!Running) return 1;
  BuildScene();
  // Under the dummy driver a flip costs nothing, and the lobby's ratio holds no goal.
  char driver[32] = "";
  SDL_VideoDriverName(driver, sizeof driver);
  const double lobbyGoal = std::strcmp(driver, "dummy") == 0 ? 0 : 2;
  RatioReporter report({{"BM_DrawFrame", "BM_FramePixels", 4},
                        {"BM_DrawUnit", "BM_UnitPixels", 5},
                        {"BM_DrawFogAllDark", "BM_ScreenMemcpy", 1.2},
                        {"BM_LobbyFrame", "BM_FlipOnly", lobbyGoal},
                        {"BM_FrameWith64Ticks", "", 0.25, 16e6},
                        {"BM_DrawFrame", "BM_ScreenMemcpy", 25},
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
