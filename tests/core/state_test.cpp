// The shared helpers on the values the game is tuned to.
#include "core/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/palette.h"
#include "fixture.h"

// The result is an integer estimate: 100 along an axis measures 96, and 100 by 100 measures 135
// where the true length is about 141. Ranges compared with it are in these units, so a more exact
// formula would change the game.
TEST(Distance, OctagonalApproximation) {
  struct Case {
    int16_t x1, y1, x2, y2, want;
  };
  const Case cases[] = {
      {0, 0, 100, 0, 96},       {100, 0, 0, 0, 96},       {0, 0, 100, 100, 135}, {0, 0, 3, 4, 5},
      {0, 0, 4, 3, 5},          {-50, -50, 50, 50, 135},  {7, 7, 7, 7, 0},       {0, 0, 1, 1, 1},
      {0, 0, 5000, 5000, 6796}, {5000, 0, 0, 2500, 5800},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Distance(c.x1, c.y1, c.x2, c.y2), c.want) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
}

TEST(EdgeDistance, SubtractsBothRadiiAndGoesNegativeWhenOverlapping) {
  TUnit a{}, b{};
  a.X = 100, a.Y = 100, a.Radius = 15;
  b.X = 200, b.Y = 100, b.Radius = 16;
  // The centres are 100 apart, which Distance reports as 96; the radii 15 and 16 take off 31,
  // leaving 65. At 10 apart it is 9 - 31 = -22, so callers need a signed result.
  EXPECT_EQ(EdgeDistance(a, b), 96 - 31);
  b.X = 110;
  EXPECT_EQ(EdgeDistance(a, b), 9 - 31);
}

// Every position a unit can hold, the far negative ones and the multiples of 5000 (whose
// product lands on a whole number) among them.
TEST(MiniCoord, IsTheEightyBitProductTruncatedForEverySixteenBitValue) {
  // The counter is an int because an int16_t could never pass 32767 and end the loop.
  for (int v = -32768; v <= 32767; ++v)
    ASSERT_EQ(MiniCoord(int16_t(v)), int16_t(std::trunc(v * MiniScale))) << "v " << v;
}

TEST(HeadingTo, LinearInEachOctant) {
  struct Case {
    int16_t dx, dy, want;
  };
  // Y grows downwards, so dy -1 is up and gives 90. Due right gives 360, while 0 comes from two
  // equal points. Between axis and diagonal the angle is proportional: (2, -1) is half of 45, cut
  // to 22, and (1, -2) is 90 - 22 = 68.
  const Case cases[] = {
      {0, 0, 0},       {1, 0, 360},   {0, -1, 90},    {-1, 0, 180},  {0, 1, 270},    {100, -1, 360},
      {-100, -1, 180}, {1, -1, 45},   {-1, -1, 135},  {-1, 1, 225},  {1, 1, 315},    {2, -1, 22},
      {1, -2, 68},     {-1, -2, 112}, {-2, -1, 158},  {-2, 1, 202},  {-1, 2, 248},   {1, 2, 292},
      {2, 1, 338},     {100, 1, 360}, {-100, 1, 180}, {1, 100, 270}, {-1, -100, 90},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeadingTo(1000, 1000, int16_t(1000 + c.dx), int16_t(1000 + c.dy)), c.want)
        << "dx " << c.dx << " dy " << c.dy;
  }
}

TEST(Sign, OfSixteenBitValues) {
  EXPECT_EQ(Sign(-32768), -1);
  EXPECT_EQ(Sign(-1), -1);
  EXPECT_EQ(Sign(0), 0);
  EXPECT_EQ(Sign(1), 1);
  EXPECT_EQ(Sign(32767), 1);
}

TEST(PackColor, RedInTheHighByteAlphaInTheLow) {
  EXPECT_EQ(PackColor(0x12, 0x34, 0x56, 0x78), 0x12345678u);
  EXPECT_EQ(PackColor(255, 0, 0, 255), 0xFF0000FFu);
  EXPECT_EQ(PackColor(0, 0, 0, 0), 0u);
}

using StateTest = GameTest;

TEST_F(StateTest, SameTeamMakesSeatZeroEveryonesEnemyInBothModes) {
  for (uint8_t mode : {ModeMelee, ModeCoop}) {
    GameMode = mode;
    ResetMatch();
    for (uint8_t p = 1; p <= MaxSeat; ++p) {
      EXPECT_FALSE(SameTeam(0, p)) << "mode " << int(mode) << " seat " << int(p);
      EXPECT_FALSE(SameTeam(p, 0)) << "mode " << int(mode) << " seat " << int(p);
      EXPECT_TRUE(SameTeam(p, p));
      // Seat 1 is allied only with itself in melee, and with each of seats 1 to 12 in co-op.
      EXPECT_EQ(SameTeam(1, p), mode == ModeCoop || p == 1) << "mode " << int(mode) << " seat " << int(p);
    }
  }
}

TEST_F(StateTest, CameraStaysOnTheMapAndMovesTheMinimapMarker) {
  struct Case {
    int16_t x, y, camX, camY, miniX, miniY;
  };
  // The camera is the centre less (480, 300), kept within -160 to 4200 and 0 to 4400. The marker's
  // X counts from the left limit, so camera X -160 gives 0 and camera X 0 gives 5.
  const Case cases[] = {
      {100, 100, -160, 0, 0, 0},           // top-left corner: clamped
      {4900, 4900, 4200, 4400, 138, 139},  // bottom-right corner: clamped
      {480, 300, 0, 0, 5, 0},
      {2500, 2500, 2020, 2200, 69, 69},
      {4680, 4700, 4200, 4400, 138, 139},  // exactly at the far limits
      {4681, 4701, 4200, 4400, 138, 139},  // one past them
      {319, 299, -160, 0, 0, 0},           // one short of the near limits
  };
  for (const Case& c : cases) {
    CentreCamera(c.x, c.y);
    EXPECT_EQ(CameraX, c.camX) << "centre " << c.x << "," << c.y;
    EXPECT_EQ(CameraY, c.camY) << "centre " << c.x << "," << c.y;
    EXPECT_EQ(MinimapViewX, c.miniX) << "centre " << c.x << "," << c.y;
    EXPECT_EQ(MinimapViewY, c.miniY) << "centre " << c.x << "," << c.y;
  }
  // ClampCamera must also bring back a camera that was moved directly, without CentreCamera.
  CameraX = 9000, CameraY = -5;
  ClampCamera();
  EXPECT_EQ(CameraX, 4200);
  EXPECT_EQ(CameraY, 0);
}

TEST_F(StateTest, DrawListTakesFourHundredSlotsAndDropsTheRest) {
  // The list is 1-based. The 401st call must leave the count at 400 and the last entry untouched.
  for (uint16_t s = 1; s <= 401; ++s) AddToDrawList(s);
  EXPECT_EQ(DrawCount, 400);
  EXPECT_EQ(DrawList[1], 1);
  EXPECT_EQ(DrawList[400], 400);
}

TEST_F(StateTest, AddEffectFillsTheFirstFreeRecordAndDropsWhenFull) {
  AddEffect(1, 2, 0, 10);
  AddEffect(3, 4, 1, 25);
  // A zero Timer is what marks a record as free, so the next effect goes into record 1 and not
  // into record 3.
  Effects[1].Timer = 0;  // the world view has finished the first one
  AddEffect(5, 6, 2, 7);
  EXPECT_EQ(Effects[1].X, 5);
  EXPECT_EQ(Effects[1].Y, 6);
  EXPECT_EQ(Effects[1].Type, 2);
  EXPECT_EQ(Effects[1].Timer, 7);
  EXPECT_EQ(Effects[2].X, 3);
  EXPECT_EQ(Effects[2].Timer, 25);

  // Records 1 and 2 are in use, so effect i lands in record i. The Timer of 1 keeps each one
  // occupied while the rest are filled.
  for (int i = 3; i <= EffectCount; ++i) AddEffect(int16_t(i), 0, 0, 1);
  EXPECT_EQ(Effects[EffectCount].X, EffectCount);
  // The extra element is for record 0, which the copy includes although the effects start at 1.
  TEffect before[EffectCount + 1];
  std::copy(std::begin(Effects), std::end(Effects), before);
  AddEffect(999, 999, 0, 5);
  for (int i = 1; i <= EffectCount; ++i) {
    EXPECT_EQ(Effects[i].X, before[i].X) << "record " << i;
    EXPECT_EQ(Effects[i].Timer, before[i].Timer) << "record " << i;
  }
}

TEST_F(StateTest, RandomScalesTheNextOutputByMultiplyAndShift) {
  RandomGenerator.seed(5489);  // the published first outputs: 3499211612, 581869302, 3890346734
  // The first output is about 0.8147 of the 32-bit range, and 12 times that is 9.77, cut to 9. The
  // second is about 0.1355, giving 135 of 1000.
  EXPECT_EQ(Random(12), 9u);
  EXPECT_EQ(Random(1000), 135u);
  EXPECT_EQ(Random(0x80000000u), 3890346734u >> 1);  // a remainder would give 1742863086
  // The limit itself is never returned, so a limit of 1 leaves only 0.
  for (int i = 0; i < 1000; ++i) {
    EXPECT_LT(Random(12), 12u);
    EXPECT_EQ(Random(1), 0u);
  }
}
