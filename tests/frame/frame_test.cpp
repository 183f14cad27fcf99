// Whole frames of the world view, composed with the generated graphics on fixed scenes,
// compared by their hashes with the frames the drawing code has always made: any
// change to the blits, the fog or the units' drawing that alters one pixel shows here.
#include <SDL_gfxPrimitives.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "frame/panels.h"
#include "frame/world.h"
#include "front_fixture.h"
#include "render/assets.h"
#include "render/screen.h"
#include "render/text.h"
#include "ui/input.h"

namespace {

// The fog of a scene: lit, fading and dark cells in turn, all of one value, or drawn
// at random (dark, fading and lit holes in one another).
enum TFogPattern { FogStripes, FogAllFading, FogAllDark, FogAllLit, FogRandom };

struct TScene {
  const char* Name;
  int16_t CameraX, CameraY;
  int Units;  // laid out over the view as the render benchmark lays them
  TFogPattern Fog;
  int16_t MouseX, MouseY;
  bool Stats;
  uint32_t Hash;  // FNV-1a of the screen's rows, from the code as it always drew
};

void FillFog(TFogPattern pattern) {
  std::mt19937 draws(5);
  for (int c = 0; c < FogCells; ++c)
    for (int r = 0; r < FogCells; ++r) {
      uint8_t& v = Fog[c * FogCells + r];
      switch (pattern) {
        case FogStripes: v = uint8_t((c + r) % 3); break;
        case FogAllFading: v = 1; break;
        case FogAllDark: v = 0; break;
        case FogAllLit: v = 2; break;
        case FogRandom: v = uint8_t(draws() % 3); break;
      }
    }
}

// Units of every kind and seat around the camera's view, half of them firing, some
// selected, flashing or producing; and 60 effects of every type.
void PlaceUnits(int count) {
  for (uint16_t i = 1; i <= count; ++i) {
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
    u.X = u.DrawX = int16_t(CameraX + 150 + (i * 37) % 660);
    u.Y = u.DrawY = int16_t(CameraY - 10 + (i * 53) % 620);
    u.DestX = int16_t(u.X + 30), u.DestY = int16_t(u.Y - 20);
    u.Heading = int16_t(1 + (i * 41) % 360);
    u.Steps = int16_t(i % 8);
    u.Radius = 16;
    u.SelectRadius = 17;
    u.Color = PlayerColors[u.Owner];
    u.Timer = u.Kind == KindTank ? 30 : u.Kind == KindTurel ? 40 : u.Kind == KindFactory ? 300 : int16_t(i % 31);
    u.Product = uint8_t(1 + i % 2);
    u.Target = uint16_t(1 + (i * 7) % count);
    u.Flash = uint8_t(i % 5 == 0 ? i % 31 : 0);
    u.Selected = u.Owner == LocalPlayer;
    u.Group = uint8_t(i % 3);
    DrawList[i] = i;
  }
  DrawCount = int16_t(count);
  for (int i = 1; i <= EffectCount; ++i)
    Effects[i] = count == 0 ? TEffect{}
                            : TEffect{int16_t(CameraX + 180 + i * 10), int16_t(CameraY + 20 + i * 9),
                                      int16_t(1 + i % 34), int16_t(i % 3)};
}

uint32_t ScreenHash() {
  SDL_Surface* s = ScreenSurface;
  uint32_t h = 2166136261u;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w * s->format->BytesPerPixel; ++x) h = (h ^ row[x]) * 16777619u;
  }
  SDL_UnlockSurface(s);
  return h;
}

}  // namespace

// The front end started in a folder of freshly generated graphics.
class FrameTest : public GameTest {
 protected:
  void SetUp() override {
    front::EnterWorkFolder();
    const std::string command = std::string("'") + KESTRUNE_ASSETS_TOOL + "' . > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    front::Start();
    ASSERT_TRUE(Running) << "the front end did not start";
    GameTest::SetUp();
  }
  void TearDown() override {
    ShutDown();
    front::LeaveWorkFolder();
  }
};

TEST_F(FrameTest, FixedScenesDrawTheirKnownFrames) {
  const TScene scenes[] = {
      {"400 units, mixed fog", 1000, 1000, 400, FogStripes, 300, 200, false, 497150921u},
      {"400 units, all fading", 1234, 2345, 400, FogAllFading, 500, 400, false, 200598017u},
      {"all dark, top-left corner of the map", -160, 0, 40, FogAllDark, 0, 0, false, 3567500965u},
      {"empty and lit, bottom-right corner", 4200, 4400, 0, FogAllLit, 795, 597, false, 2948790308u},
      {"random fog, view left of the map", -100, 37, 150, FogRandom, 170, 5, true, 2994873125u},
      {"random fog, odd offsets", 2222, 1111, 400, FogRandom, 640, 300, false, 2142843504u},
  };
  MatchRunning = true;
  // The side panel as a frame between two rebuilds shows it: the stored panel surface,
  // here the panel image with a mark, so that the lobby's texts play no part.
  BlitAt(PanelSurface, 0, 0, PanelImage);
  boxColor(PanelSurface, 20, 30, 60, 50, ColorYellow);
  Phase4 = 1;
  for (const TScene& scene : scenes) {
    SCOPED_TRACE(scene.Name);
    CameraX = scene.CameraX, CameraY = scene.CameraY;
    FillFog(scene.Fog);
    PlaceUnits(scene.Units);
    MouseX = scene.MouseX, MouseY = scene.MouseY;
    StatsShown = scene.Stats;
    front::FillScreen(ColorBlack);
    ComposeFrame();
    EXPECT_EQ(ScreenHash(), scene.Hash);
    EXPECT_EQ(DrawCount, 0);
  }
}

// The fading shade, drawn by the fog's own formula, against SDL_gfx's box over every
// colour a pixel can hold (with the unused fourth byte set as well).
TEST_F(FrameTest, FadingShadeIsSdlGfxsBoxForEveryColour) {
  SDL_Surface* screen = ScreenSurface;
  SDL_Surface* reference = SDL_CreateRGBSurface(0, screen->w, screen->h, 32, screen->format->Rmask,
                                                screen->format->Gmask, screen->format->Bmask, screen->format->Amask);
  ASSERT_NE(reference, nullptr);
  std::memset(Fog, 1, sizeof Fog);
  CameraX = HomeCameraX, CameraY = 0;  // the cells tile the whole view from (160, 0)
  const int viewPixels = (ScreenWidth - 160) * ScreenHeight;
  uint32_t next = 0;
  int wrong = 0;
  while (next < (1u << 24) && wrong == 0) {
    for (int y = 0; y < ScreenHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch);
      for (int x = 160; x < ScreenWidth; ++x, ++next) row[x] = (next & 0xFFFFFF) | ((next * 7) & 0xFF) << 24;
    }
    SDL_BlitSurface(screen, nullptr, reference, nullptr);
    DrawFog();
    boxColor(reference, 160, 0, ScreenWidth - 1, ScreenHeight - 1, ColorShade);
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 160; x < ScreenWidth; ++x)
        if (ReadPixel(screen, uint16_t(x), uint16_t(y)) != ReadPixel(reference, uint16_t(x), uint16_t(y))) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "in the screen of colours from " << next - viewPixels;
  SDL_FreeSurface(reference);
}

// Plain blits (no key, the screen's own format), copied row by row, against SDL's blit,
// clipped at every edge or not shown at all; BlitRect is left as SDL leaves it.
TEST_F(FrameTest, PlainBlitsCopyWhatSdlCopies) {
  SDL_Surface* screen = ScreenSurface;
  SDL_Surface* source = SDL_CreateRGBSurface(0, 90, 70, 32, screen->format->Rmask, screen->format->Gmask,
                                             screen->format->Bmask, screen->format->Amask);
  SDL_Surface* reference = SDL_CreateRGBSurface(0, screen->w, screen->h, 32, screen->format->Rmask,
                                                screen->format->Gmask, screen->format->Bmask, screen->format->Amask);
  // A failed assertion leaves the other surface to the end of the program; nothing else uses it.
  // cppcheck-suppress resourceLeak
  ASSERT_NE(source, nullptr);
  // cppcheck-suppress resourceLeak
  ASSERT_NE(reference, nullptr);
  for (int y = 0; y < source->h; ++y)
    for (int x = 0; x < source->w; ++x)
      static_cast<uint32_t*>(source->pixels)[y * source->pitch / 4 + x] = uint32_t(x * 2654435761u + y * 40503u);
  const int16_t places[][2] = {{100, 100}, {-30, -20}, {760, 560}, {-89, 300},
                               {799, 599}, {-90, 0},   {800, 10},  {0, 600}};
  for (const auto& p : places) {
    SCOPED_TRACE(testing::Message() << "at (" << p[0] << ", " << p[1] << ")");
    front::FillScreen(ColorBlack);
    SDL_FillRect(reference, nullptr, SDL_MapRGB(reference->format, 0, 0, 0));
    SDL_Rect expected{p[0], p[1], Uint16(source->w), Uint16(source->h)};
    SDL_BlitSurface(source, nullptr, reference, &expected);
    BlitAt(screen, p[0], p[1], source);
    EXPECT_EQ(BlitRect->x, expected.x);
    EXPECT_EQ(BlitRect->y, expected.y);
    EXPECT_EQ(BlitRect->w, expected.w);
    EXPECT_EQ(BlitRect->h, expected.h);
    int wrong = 0;
    for (int y = 0; y < screen->h; ++y)
      for (int x = 0; x < screen->w; ++x)
        wrong += ReadPixel(screen, uint16_t(x), uint16_t(y)) != ReadPixel(reference, uint16_t(x), uint16_t(y));
    EXPECT_EQ(wrong, 0);
  }
  SDL_FreeSurface(source);
  SDL_FreeSurface(reference);
}
