// The world view: camera geometry of background, world points and fog, sprite choice
// by heading and timers, Factory countdown, icons and queue, beams, effect sequences, and
// the capacity of the draw list.
#include "frame/world.h"
#include "core/palette.h"

#include <SDL_gfxPrimitives.h>

#include <cstring>
#include <vector>

#include "core/tick.h"
#include "front_fixture.h"
#include "render/text.h"
#include "ui/input.h"

using front::FillScreen;
using front::ScreenColor;
using front::SolidSurface;

namespace {

constexpr uint32_t Backdrop = PackColor(10, 20, 30, 255);

// A distinct colour for image i of a family, to tell from the screen which was drawn.
uint32_t Shade(int i) { return PackColor(uint8_t(30 + 12 * i), 90, uint8_t(250 - 12 * i), 255); }

int ShadeIndex(uint32_t color) {
  for (int i = 0; i < 16; ++i)
    if (Shade(i) == color) return i;
  return -1;
}

}  // namespace

class WorldTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    std::memset(Fog, 2, sizeof Fog);  // all in sight: the fog draws nothing
    FillScreen(Backdrop);
  }

  // A live unit record written directly, drawn where the camera puts (x, y).
  static TUnit& Place(uint16_t slot, uint8_t kind, uint8_t owner, int16_t x, int16_t y) {
    TUnit& u = Units[slot];
    u = TUnit{};
    u.Hp = 100;
    u.MaxHp = 100;
    u.Kind = kind;
    u.Owner = owner;
    u.X = u.DrawX = u.DestX = x;
    u.Y = u.DrawY = u.DestY = y;
    u.Radius = 15;
    u.SelectRadius = 16;
    u.Color = Players[owner].Color;
    return u;
  }

  // Each image of a family becomes a 4 x 4 square of its own shade, centred by half 2.
  template <size_t N>
  static void ShadeImages(SDL_Surface* (&images)[N], int first) {
    for (size_t i = 0; i < N; ++i) images[i] = SolidSurface(4, 4, Shade(first + int(i)));
  }
};

TEST_F(WorldTest, CameraPlacesBackgroundWorldPointsAndFogCells) {
  struct Case {
    int16_t cameraX, cameraY;
    int backX, backY;  // where the background's top-left corner lands
    int fogX, fogY;    // centre of the fog cell under the view's top-left corner
    int16_t worldX, worldY;
    int screenX, screenY;
  } cases[] = {
      {-160, 0, 160, 0, 200, 40, 0, 0, 160, 0},
      {-160, 30, 160, -30, 200, 10, 0, 30, 160, 0},
      {-100, 100, 100, -36, 140, 20, 500, 300, 600, 200},
      {1000, 2000, 152, -16, 160, 40, 1500, 2300, 500, 300},
  };
  // A 64 x 64 tiling with one marked pixel inside, well away from the dark fog cell.
  BackgroundTileW = BackgroundTileH = 64;
  ReleaseSurface(BackgroundSurface);
  BackgroundSurface = SolidSurface(768, 704, ColorOlive);
  pixelColor(BackgroundSurface, 256, 256, ColorSand);
  // The side panel covers x 0..160 of the frame; two cases look at the world under it.
  SDL_SetAlpha(PanelSurface, SDL_SRCALPHA, SDL_ALPHA_TRANSPARENT);

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cameraX << "," << c.cameraY);
    CameraX = c.cameraX;
    CameraY = c.cameraY;
    std::memset(Fog, 2, sizeof Fog);
    Fog[((CameraX + 160) / 80) * 64 + CameraY / 80] = 0;
    FillScreen(Backdrop);
    ComposeFrame();
    EXPECT_EQ(ScreenColor(c.backX + 256, c.backY + 256), ColorSand);
    EXPECT_EQ(ScreenColor(c.backX + 257, c.backY + 256), ColorOlive);
    EXPECT_EQ(ScreenColor(c.backX + 256, c.backY + 257), ColorOlive);
    // A dark cell is a black disc of radius 58 about the cell's centre.
    EXPECT_EQ(ScreenColor(c.fogX, c.fogY), ColorBlack);
    EXPECT_EQ(ScreenColor(c.fogX + 58, c.fogY), ColorBlack);
    EXPECT_NE(ScreenColor(c.fogX + 59, c.fogY), ColorBlack);
    EXPECT_EQ(ScreenColor(c.fogX, c.fogY + 58), ColorBlack);
    EXPECT_NE(ScreenColor(c.fogX, c.fogY + 59), ColorBlack);

    FillScreen(Backdrop);
    AddBeam(c.worldX, c.worldY, c.worldX, c.worldY, ColorRed);  // a single world point
    DrawBeams();
    EXPECT_EQ(ScreenColor(c.screenX, c.screenY), ColorRed);
    EXPECT_EQ(ScreenColor(c.screenX + 1, c.screenY), Backdrop);
    EXPECT_EQ(ScreenColor(c.screenX, c.screenY + 1), Backdrop);
  }
}

TEST_F(WorldTest, FadingCellIsShadedAcrossItsSquare) {
  ReleaseSurface(BackgroundSurface);
  BackgroundSurface = SolidSurface(768, 704, ColorWhite);
  BackgroundTileW = BackgroundTileH = 64;
  Fog[1 * 64 + 2] = 1;  // centred at screen (280, 200)
  ComposeFrame();
  Uint8 r, g, b;
  SDL_GetRGB(ReadPixel(ScreenSurface, 240, 160), ScreenSurface->format, &r, &g, &b);
  EXPECT_NEAR(r, 128, 3);
  SDL_GetRGB(ReadPixel(ScreenSurface, 319, 239), ScreenSurface->format, &r, &g, &b);
  EXPECT_NEAR(r, 128, 3);
  EXPECT_EQ(ScreenColor(239, 160), ColorWhite);
  EXPECT_EQ(ScreenColor(320, 239), ColorWhite);
  EXPECT_EQ(ScreenColor(280, 240), ColorWhite);
}

TEST_F(WorldTest, FogSkipsCellsOutsideTheGridOnEverySide) {
  std::memset(Fog, 0, sizeof Fog);
  // Left of and above the map: world (0, 0) is at screen (400, 200).
  CameraX = -400;
  CameraY = -200;
  DrawFog();
  EXPECT_EQ(ScreenColor(440, 240), ColorBlack);  // cell (0, 0)
  EXPECT_EQ(ScreenColor(600, 400), ColorBlack);
  EXPECT_EQ(ScreenColor(300, 400), Backdrop);  // a column below 0
  EXPECT_EQ(ScreenColor(600, 100), Backdrop);  // a row below 0
  EXPECT_EQ(ScreenColor(300, 100), Backdrop);

  // Right of and below it: columns and rows past 63 are not in the grid either.
  FillScreen(Backdrop);
  CameraX = 4800;  // the view starts in column 62
  CameraY = 4960;  // and row 62
  DrawFog();
  EXPECT_EQ(ScreenColor(200, 40), ColorBlack);   // cell (62, 62)
  EXPECT_EQ(ScreenColor(280, 120), ColorBlack);  // cell (63, 63)
  EXPECT_EQ(ScreenColor(400, 40), Backdrop);     // column 65
  EXPECT_EQ(ScreenColor(200, 300), Backdrop);    // row 65
}

TEST(HeadingDirection, EightSectorsFromEast) {
  struct Case {
    int16_t heading;
    int direction;
  } cases[] = {{0, 0},   {1, 0},   {21, 0},  {22, 1},  {66, 1},  {67, 2},  {90, 2},   {180, 4},
               {225, 5}, {270, 6}, {336, 7}, {337, 0}, {359, 0}, {360, 0}, {-100, -1}};
  for (const Case& c : cases) EXPECT_EQ(HeadingDirection(c.heading), c.direction) << c.heading;
}

TEST_F(WorldTest, SpritesFollowHeadingFrameAndTimer) {
  ShadeImages(TankImages[0], 0);
  ShadeImages(TankImages[1], 4);
  ShadeImages(TickImages[0], 0);
  ShadeImages(TickImages[1], 8);
  TankHalf = TickHalf = 2;
  struct Case {
    uint8_t kind;
    int16_t heading, steps, timer;
    int image;  // shade index at the unit's centre, -1 = only its disc
  } cases[] = {
      {KindTank, 225, 0, 0, 1},  // direction 5 shares the image of direction 1
      {KindTank, 225, 3, 0, 5},  // odd step: frame 1
      {KindTank, 360, 0, 0, 0},   {KindTank, 180, 0, 0, 0},
      {KindTank, 0, -1, 0, -1},  // a step count no frame exists for
      {KindTick, 22, 0, 0, 1},    {KindTick, 336, 0, 0, 7},
      {KindTick, 337, 0, 15, 0},  {KindTick, 90, 0, 16, 10},  // just after an attack: frame 1
      {KindTick, 90, 0, 32, -1},                              // a timer past the last frame
      {KindTick, -100, 0, 0, -1},                             // a heading no sprite exists for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " heading " << c.heading << " steps " << c.steps);
    FillScreen(Backdrop);
    TUnit& u = Place(5, c.kind, 2, 240, 300);  // screen (400, 300)
    u.Heading = c.heading;
    u.Steps = c.steps;
    u.Timer = c.timer;
    DrawUnit(5);
    if (c.image >= 0)
      EXPECT_EQ(ShadeIndex(ScreenColor(400, 300)), c.image);
    else
      EXPECT_EQ(ScreenColor(400, 300), Players[2].Color);
  }
}

TEST_F(WorldTest, FlashCyclesFromImageTwoAndFactoriesFlashBig) {
  ShadeImages(FlashImages, 0);
  ShadeImages(BigFlashImages, 4);
  FlashHalf = BigFlashHalf = 2;
  struct Case {
    uint8_t kind, flash;
    int image;
  } cases[] = {{KindTank, 30, 2}, {KindTank, 29, 1}, {KindTank, 27, 1},    {KindTank, 24, 0},
               {KindTank, 1, 0},  {KindTank, 0, -1}, {KindFactory, 30, 6}, {KindGenerator, 12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " flash " << int(c.flash));
    FillScreen(Backdrop);
    Place(3, c.kind, 4, 240, 300).Flash = c.flash;
    DrawUnit(3);
    EXPECT_EQ(ShadeIndex(ScreenColor(400, 300)), c.image);
  }
}

TEST_F(WorldTest, FactoryShowsItsProductAndSecondsLeft) {
  ProductIcons[1] = SolidSurface(8, 8, Shade(1));
  ProductIcons[2] = SolidSurface(8, 8, Shade(2));
  struct Case {
    int16_t timer;
    uint8_t product;
    int icon;             // shade at the icon's corner, -1 = none
    const char* seconds;  // "" = no countdown
  } cases[] = {{60, 1, 1, "2"},  {59, 2, 2, "1"},  {1, 1, 1, "1"}, {600, 2, 2, "11"},
               {30, 0, -1, "1"}, {30, 3, -1, "1"}, {0, 1, -1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "timer " << c.timer << " product " << int(c.product));
    FillScreen(Backdrop);
    TUnit& u = Place(7, KindFactory, 1, 240, 300);  // screen (400, 300)
    u.Timer = c.timer;
    u.Product = c.product;
    DrawUnit(7);
    EXPECT_EQ(ShadeIndex(ScreenColor(375, 275)), c.icon);
    // The countdown is centred on x 405 with its top at y 278; compare its cells with
    // the same digits drawn on clear ground.
    std::string seconds = c.seconds;
    DrawText(ScreenSurface, 600, 500, seconds, AlignLeft, ColorWhite, 0);
    int left = 405 - int(seconds.size()) * 4;
    int white = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = -8; x < 24; ++x) {
        bool shown = ScreenColor(left + x, 278 + y) == ColorWhite;
        bool expected = x >= 0 && x < int(seconds.size()) * 8 && ScreenColor(600 + x, 500 + y) == ColorWhite;
        EXPECT_EQ(shown, expected) << x << "," << y;
        white += shown;
      }
    EXPECT_EQ(white > 0, !seconds.empty());
  }
}

// The length of a Factory's queue on a black box centred 22 pixels below it, for our
// own Factories only.
TEST_F(WorldTest, AnOwnFactoryShowsHowManyProductsItHasQueued) {
  auto sameBox = [](int x0, int y0, int x1, int y1) {  // 17 x 9, the box of two characters
    for (int y = 0; y <= 8; ++y)
      for (int x = 0; x <= 16; ++x)
        if (ScreenColor(x0 + x, y0 + y) != ScreenColor(x1 + x, y1 + y)) return false;
    return true;
  };
  DrawText(ScreenSurface, 600, 500, "+3", AlignLeft, ColorWhite, ColorBlack);  // the expected box
  Place(7, KindFactory, LocalPlayer, 240, 300).Timer = 100;                    // screen (400, 300)
  Queues[7] = TQueue{3, {KindTick, KindTank, KindTick}};
  DrawUnit(7);
  EXPECT_TRUE(sameBox(392, 322, 600, 500));

  // A Factory of another seat shows nothing of a queue, nor one with none.
  struct Case {
    uint8_t owner, queued;
  } cases[] = {{2, 3}, {LocalPlayer, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seat " << int(c.owner) << ", " << int(c.queued) << " queued");
    FillScreen(Backdrop);
    Place(7, KindFactory, c.owner, 240, 300).Timer = 100;
    Place(8, KindFactory, c.owner, 240, 100).Timer = 100;  // screen (400, 100), nothing queued
    Queues[7].Count = c.queued;
    Queues[8].Count = 0;
    DrawUnit(7);
    DrawUnit(8);
    EXPECT_TRUE(sameBox(392, 322, 392, 122));
  }
}

TEST_F(WorldTest, OwnSelectionShowsRingsAndRallyPoint) {
  // Selected own Tick with the pointer on the Factory button: selection ring and the
  // build range; a foreign one shows neither.
  PanelCol = 0;
  PanelRow = 5;
  const uint32_t own = Players[LocalPlayer].Color;
  TUnit& t = Place(1, KindTick, LocalPlayer, 240, 300);
  t.Selected = 1;
  DrawUnit(1);
  EXPECT_EQ(ScreenColor(400 + 16, 300), own);       // SelectRadius
  EXPECT_EQ(ScreenColor(400 + 15 + 52, 300), own);  // Radius + 52
  FillScreen(Backdrop);
  PanelRow = 4;
  DrawUnit(1);
  EXPECT_EQ(ScreenColor(400 + 16, 300), own);
  EXPECT_EQ(ScreenColor(400 + 67, 300), Backdrop);
  FillScreen(Backdrop);
  PanelRow = 5;
  Players[LocalPlayer].BuildCooldown = 10;
  DrawUnit(1);
  EXPECT_EQ(ScreenColor(400 + 67, 300), Backdrop);
  FillScreen(Backdrop);
  t.Owner = 2;
  DrawUnit(1);
  EXPECT_EQ(ScreenColor(400 + 16, 300), Backdrop);

  // A selected own Factory shows its rally point.
  FillScreen(Backdrop);
  TUnit& f = Place(2, KindFactory, LocalPlayer, 240, 300);
  f.Selected = 1;
  f.DestX = 440;
  f.DestY = 100;  // screen (600, 100)
  DrawUnit(2);
  EXPECT_EQ(ScreenColor(590, 95), own);   // the square's left side
  EXPECT_EQ(ScreenColor(605, 105), own);  // a diagonal
  EXPECT_EQ(ScreenColor(600, 100), own);
  EXPECT_EQ(ScreenColor(603, 100), Backdrop);
}

// Labels on black boxes: a control group's number centred on the ring's top-left, and
// a selected generator's hit points centred 38 pixels above it; only for own units.
TEST_F(WorldTest, OwnSelectionShowsGroupNumberAndGeneratorPoints) {
  const uint32_t own = Players[LocalPlayer].Color;
  // The bottom row of a box is free of glyphs: black exactly from left to right, with
  // nothing below it.
  auto boxRow = [](int left, int right, int y) {
    bool inside = true;
    for (int x = left; x <= right; ++x) inside = inside && ScreenColor(x, y) == ColorBlack;
    return inside && ScreenColor(left - 1, y) == Backdrop && ScreenColor(right + 1, y) == Backdrop &&
           ScreenColor(left, y + 1) == Backdrop;
  };
  auto anyIn = [](uint32_t color, int left, int right, int top, int bottom) {
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x)
        if (ScreenColor(x, y) == color) return true;
    return false;
  };
  struct Case {
    uint8_t kind, owner, group;
    bool groupBox, pointsBox;
  } cases[] = {
      {KindTank, LocalPlayer, 3, true, false}, {KindTank, LocalPlayer, 0, false, false},  // group 0 is no group
      {KindTank, 2, 3, false, false},          {KindGenerator, LocalPlayer, 0, false, true},
      {KindGenerator, 2, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " owner " << int(c.owner) << " group " << int(c.group));
    FillScreen(Backdrop);
    TUnit& u = Place(4, c.kind, c.owner, 240, 300);  // screen (400, 300), select radius 16
    u.Selected = 1;
    u.Group = c.group;
    DrawUnit(4);
    // "3" centred on x 384 with its top at 284: the box spans x 380..388, y 284..292.
    EXPECT_EQ(boxRow(380, 388, 292), c.groupBox);
    if (c.groupBox) {
      EXPECT_TRUE(anyIn(own, 380, 388, 284, 291));
    }
    // "100" centred on x 400 with its top at 262: x 388..412, y 262..270.
    EXPECT_EQ(boxRow(388, 412, 270), c.pointsBox);
    if (c.pointsBox) {
      EXPECT_TRUE(anyIn(own, 388, 412, 262, 269));
    }
  }
}

TEST_F(WorldTest, ShotsShowWhileTheCooldownIsFresh) {
  struct Case {
    uint8_t kind;
    int16_t timer;
    bool beam;
  } cases[] = {{KindTank, 26, true}, {KindTank, 25, false}, {KindTurel, 36, true}, {KindTurel, 35, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " timer " << c.timer);
    FillScreen(Backdrop);
    TUnit& shooter = Place(9, c.kind, 3, 100, 300);
    Place(10, KindTick, 4, 400, 300);
    shooter.Target = 10;
    shooter.Timer = c.timer;
    DrawList[1] = 9;
    DrawCount = 1;
    DrawUnits();
    DrawBeams();
    EXPECT_EQ(ScreenColor(410, 300) == Players[3].Color, c.beam);
    EXPECT_EQ(BeamCount, 0);
    EXPECT_EQ(DrawCount, 0);
  }
  // A target slot from a broken record is ignored.
  Units[9].Target = 900;
  DrawUnit(9);
  EXPECT_EQ(BeamCount, 0);
}

TEST_F(WorldTest, BeamListHoldsSixty) {
  for (int i = 1; i <= 61; ++i) AddBeam(int16_t(i), 0, int16_t(i), 100, PackColor(uint8_t(i), 0, 0, 255));
  EXPECT_EQ(BeamCount, 60);
  EXPECT_EQ(Beams[60].X1, 60);
  DrawBeams();
  EXPECT_EQ(BeamCount, 0);
  EXPECT_EQ(ScreenColor(60 + 160, 50), PackColor(60, 0, 0, 255));
  EXPECT_EQ(ScreenColor(61 + 160, 50), Backdrop);
}

TEST_F(WorldTest, OrderMarkersBlinkTwoOnTwoOff) {
  for (int16_t type : {1, 2}) {
    SCOPED_TRACE(type);
    AddEffect(240, 300, type, 25);
    std::vector<int> shown;
    for (int frame = 0; frame < 30; ++frame) {
      FillScreen(Backdrop);
      int16_t timer = Effects[1].Timer;
      DrawEffects();
      uint32_t diagonal = ScreenColor(405, 305);
      if (diagonal != Backdrop) {
        EXPECT_EQ(diagonal, type == 1 ? ColorRed : ColorLightGreen);
        EXPECT_EQ(ScreenColor(410, 300), diagonal);  // the ring
        shown.push_back(timer);
      }
    }
    EXPECT_EQ(shown, (std::vector<int>{25, 24, 21, 20, 17, 16, 13, 12, 9, 8, 5, 4, 1}));
    EXPECT_EQ(Effects[1].Timer, 0);  // the record is free again
  }
  // Another type draws nothing but still runs out.
  AddEffect(240, 300, 7, 3);
  for (int frame = 0; frame < 3; ++frame) DrawEffects();
  EXPECT_EQ(Effects[1].Timer, 0);
  EXPECT_EQ(ScreenColor(405, 305), Backdrop);
}

TEST_F(WorldTest, BlastsStepDownThroughTheirImages) {
  ShadeImages(BlastImages, 0);
  for (uint8_t& half : BlastHalf) half = 2;
  struct Case {
    int16_t timer;
    std::vector<std::pair<int, int>> runs;  // (image or -1 for nothing, frames)
  } cases[] = {
      {34, {{5, 5}, {4, 6}, {3, 6}, {2, 6}, {1, 6}, {0, 5}}},  // a Factory
      {6, {{1, 1}, {0, 5}}},                                   // a Tick
      {40, {{-1, 5}, {5, 6}, {4, 6}, {3, 6}, {2, 6}, {1, 6}, {0, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    AddEffect(240, 300, 0, c.timer);
    std::vector<std::pair<int, int>> runs;
    while (Effects[1].Timer > 0) {
      FillScreen(Backdrop);
      DrawEffects();
      int image = ShadeIndex(ScreenColor(400, 300));
      if (runs.empty() || runs.back().first != image)
        runs.push_back({image, 1});
      else
        ++runs.back().second;
    }
    EXPECT_EQ(runs, c.runs);
  }
}

TEST_F(WorldTest, DrawListDropsThe401stUnit) {
  // 401 Ticks on a 25-pixel grid over the view, offered the way the visibility pass does.
  auto screenOf = [](int i) { return std::make_pair(172 + 25 * (i % 25), 12 + 25 * (i / 25)); };
  for (int i = 1; i <= 401; ++i) {
    auto [x, y] = screenOf(i);
    Place(uint16_t(i), KindTick, uint8_t(1 + i % 12), int16_t(x + CameraX), int16_t(y + CameraY));
    AddToDrawList(uint16_t(i));
  }
  EXPECT_EQ(DrawCount, 400);
  DrawUnits();
  EXPECT_EQ(DrawCount, 0);
  for (int i = 1; i <= 401; ++i) {
    auto [x, y] = screenOf(i);
    EXPECT_EQ(ScreenColor(x, y) == Units[i].Color, i <= 400) << i;
  }
}

TEST_F(WorldTest, LowestSlotEndsOnTop) {
  Place(1, KindFactory, 1, 240, 300);
  Place(2, KindFactory, 2, 250, 300);
  AddToDrawList(1);
  AddToDrawList(2);
  DrawUnits();
  EXPECT_EQ(ScreenColor(405, 300), Players[1].Color);
}

TEST_F(WorldTest, AMatchShowsTheLocalBaseInItsLitCells) {
  ShuffleStarts();  // from the fixture's seed, so that the base stands in the same place every run
  MatchRunning = true;
  StartMatch();
  uint16_t factory = 0;
  for (uint16_t i = 1; i <= MaxUnits && !factory; ++i)
    if (Units[i].Hp > 0 && Units[i].Kind == KindFactory && Units[i].Owner == LocalPlayer) factory = i;
  ASSERT_NE(factory, 0);
  std::memset(Fog, 0, sizeof Fog);  // what the first ticks light is all there is
  ReleaseSurface(BackgroundSurface);
  BackgroundSurface = SolidSurface(768, 704, ColorOlive);
  BackgroundTileW = BackgroundTileH = 64;
  CentreCamera(Units[factory].X, Units[factory].Y);
  for (int frame = 0; frame < 60; ++frame) {
    SimTick();
    DrawFrame();
    EXPECT_EQ(DrawCount, 0);
  }
  // The sprites are the placeholder here, so the Factory shows as its disc; the cells
  // beyond the base's sight stay dark.
  const TUnit& f = Units[factory];
  const int sx = f.X - CameraX, sy = f.Y - CameraY;
  EXPECT_EQ(ScreenColor(sx, sy), f.Color);
  int lit = 0;
  for (int dy = -80; dy < 80; ++dy)
    for (int dx = -80; dx < 80; ++dx) lit += ScreenColor(sx + dx, sy + dy) == ColorOlive;
  EXPECT_GT(lit, 160 * 160 / 2);
  // The view's corner farthest from the base, more than five cells away.
  EXPECT_EQ(ScreenColor(sx < 480 ? 799 : 161, sy < 300 ? 599 : 0), ColorBlack);
}
