// The picture's scales: the window's scale for a desktop, where the picture lies on a
// full screen, the pointer mapped back, and both scalers pixel for pixel against plain
// reference computations.
#include "render/scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// A picture of random pixels, every byte used, in rows wider than the picture as a
// surface's pitch may be.
constexpr int PicturePitch = ScreenWidth + 24;
std::vector<uint32_t> RandomPicture() {
  std::mt19937 random(20);
  std::vector<uint32_t> picture(size_t(PicturePitch) * ScreenHeight);
  for (uint32_t& p : picture) p = random();
  return picture;
}

uint32_t PictureAt(const std::vector<uint32_t>& picture, int x, int y) { return picture[size_t(y) * PicturePitch + x]; }

}  // namespace

TEST(ScaleTest, TheWindowTakesTheLargestScaleTheDesktopHoldsWithRoomForItsFrame) {
  // clang-format off
  const struct {
    int width, height, scale;
  } cases[] = {{0, 0, 1},       {640, 480, 1},     {1024, 768, 1},    {1920, 1080, 1},
               {1920, 1200, 1},  // 1600 x 1200 would leave no room for the title bar
               {1632, 1280, 2},  {1631, 1280, 1},  {1632, 1279, 1},   {2560, 1440, 2},
               {3840, 2160, 3},  {5120, 2880, 4},  {7680, 4320, 4}};
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(LargestWindowScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

// Centred on the output: by the whole factor, or with fit the largest 4:3 that fits.
TEST(ScaleTest, ThePictureLiesCentredByTheWholeFactorOrFitted) {
  const struct {
    int width, height;
    TPlacement whole, fit;
    // clang-format off
  } cases[] = {
      {800, 600, {0, 0, 800, 600}, {0, 0, 800, 600}},
      {1024, 768, {112, 84, 800, 600}, {0, 0, 1024, 768}},
      {1366, 768, {283, 84, 800, 600}, {171, 0, 1024, 768}},
      {1920, 1080, {560, 240, 800, 600}, {240, 0, 1440, 1080}},
      {2560, 1440, {480, 120, 1600, 1200}, {320, 0, 1920, 1440}},
      {3840, 2160, {720, 180, 2400, 1800}, {480, 0, 2880, 2160}},
      {1080, 1920, {140, 660, 800, 600}, {0, 555, 1080, 810}},  // a screen turned upright
      {1600, 1200, {0, 0, 1600, 1200}, {0, 0, 1600, 1200}},
      // Smaller than the picture: its middle, never stretched down.
      {640, 480, {-80, -60, 800, 600}, {-80, -60, 800, 600}},
      // Past the smooth scaler's tables: the whole factor alone, at most MaxWholeFactor.
      {9000, 6000, {500, 0, 8000, 6000}, {500, 0, 8000, 6000}},
      {15360, 8640, {3680, 1320, 8000, 6000}, {3680, 1320, 8000, 6000}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    for (bool fit : {false, true}) {
      const TPlacement got = PlacePicture(c.width, c.height, fit);
      const TPlacement& want = fit ? c.fit : c.whole;
      EXPECT_EQ(got.X, want.X) << "fit " << fit;
      EXPECT_EQ(got.Y, want.Y) << "fit " << fit;
      EXPECT_EQ(got.Width, want.Width) << "fit " << fit;
      EXPECT_EQ(got.Height, want.Height) << "fit " << fit;
    }
  }
}

// A point on the picture names the picture pixel shown there; a point on a border
// is off the picture, with the nearest point of its edge.
TEST(ScaleTest, APointMapsBackToThePicturePixelShownThere) {
  const TPlacement window2 = {0, 0, 1600, 1200};
  const TPlacement fit1080 = {240, 0, 1440, 1080};
  const TPlacement whole1080 = {560, 240, 800, 600};
  const struct {
    const TPlacement* placement;
    int x, y;
    bool on;
    int px, py;
    // clang-format off
  } cases[] = {
      {&window2, 0, 0, true, 0, 0},          {&window2, 1, 1, true, 0, 0},
      {&window2, 2, 3, true, 1, 1},          {&window2, 241, 1141, true, 120, 570},
      {&window2, 1599, 1199, true, 799, 599},
      {&fit1080, 240, 0, true, 0, 0},        {&fit1080, 241, 1, true, 0, 0},
      {&fit1080, 242, 2, true, 1, 1},        {&fit1080, 960, 540, true, 400, 300},
      {&fit1080, 1679, 1079, true, 799, 599},
      {&fit1080, 239, 540, false, 0, 300},   {&fit1080, 0, 0, false, 0, 0},
      {&fit1080, 1680, 540, false, 799, 300}, {&fit1080, 1919, 1079, false, 799, 599},
      {&whole1080, 560, 240, true, 0, 0},    {&whole1080, 1359, 839, true, 799, 599},
      {&whole1080, 559, 239, false, 0, 0},   {&whole1080, 700, 100, false, 140, 0},
      {&whole1080, 700, 900, false, 140, 599}, {&whole1080, 1900, 500, false, 799, 260},
  };
  // clang-format on
  for (const auto& c : cases) {
    int px = -1, py = -1;
    EXPECT_EQ(PointOnPicture(*c.placement, c.x, c.y, px, py), c.on) << c.x << ", " << c.y;
    EXPECT_EQ(px, c.px) << c.x << ", " << c.y;
    EXPECT_EQ(py, c.py) << c.x << ", " << c.y;
  }
}

// Every picture pixel becomes a factor x factor block, and nothing is written beside
// the scaled picture in the rows of its target, which start at every alignment as they
// do where a full screen centres the picture.
TEST(ScaleTest, TheWholeFactorMakesEveryPixelABlock) {
  const std::vector<uint32_t> picture = RandomPicture();
  for (int factor : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(factor);
    const int width = ScreenWidth * factor, height = ScreenHeight * factor;
    const int pitch = width + 13;
    constexpr uint32_t Untouched = 0x12345678;
    std::vector<uint32_t> target(size_t(pitch) * height + 1, Untouched);
    ScaleWhole(picture.data(), PicturePitch, target.data() + 1, pitch, factor);
    EXPECT_EQ(target[0], Untouched);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < pitch; ++x) {
        const uint32_t want = x < width ? PictureAt(picture, x / factor, y / factor) : Untouched;
        if (target[1 + size_t(y) * pitch + x] != want && ++wrong <= 3) ADD_FAILURE() << "at " << x << ", " << y;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// The smooth scaler against the same stretch worked out channel by channel in floating
// point: each output pixel's share of every picture pixel under it. Two roundings to
// whole channel values and weights in 256ths lie between them. At 800 x 600 it is a copy.
TEST(ScaleTest, TheSmoothFitWeighsThePixelsByWhatTheyCover) {
  static TSmoothScaler scaler;
  const std::vector<uint32_t> picture = RandomPicture();
  for (const auto& [width, height] : {std::pair{1440, 1080}, {1024, 768}, {1080, 810}, {800, 600}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const int pitch = width + 8;
    std::vector<uint32_t> target(size_t(pitch) * height, 0);
    PrepareSmooth(scaler, width, height);
    ScaleSmooth(scaler, picture.data(), PicturePitch, target.data(), pitch);
    // The shares of picture pixels i and i + 1 in output pixel o along one axis.
    const auto shares = [](int o, int out, int in, int& i, double& next) {
      const double left = double(o) * in / out, right = double(o + 1) * in / out;
      i = int(left);
      next = right > i + 1 ? (right - (i + 1)) / (right - left) : 0;
    };
    const double tolerance = width == ScreenWidth ? 0 : 2;  // half a step for each rounding
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      int py;
      double down;
      shares(y, height, ScreenHeight, py, down);
      for (int x = 0; x < width; ++x) {
        int px;
        double across;
        shares(x, width, ScreenWidth, px, across);
        const uint32_t got = target[size_t(y) * pitch + x];
        for (int shift = 0; shift < 32; shift += 8) {
          const auto channel = [&](int cx, int cy) {
            return double((PictureAt(picture, std::min(cx, ScreenWidth - 1), std::min(cy, ScreenHeight - 1)) >> shift) &
                          0xFF);
          };
          const double want = (1 - down) * ((1 - across) * channel(px, py) + across * channel(px + 1, py)) +
                              down * ((1 - across) * channel(px, py + 1) + across * channel(px + 1, py + 1));
          if (std::abs(double((got >> shift) & 0xFF) - want) > tolerance && ++wrong <= 3)
            ADD_FAILURE() << "at " << x << ", " << y << " channel " << shift / 8 << ": " << ((got >> shift) & 0xFF)
                          << " for " << want;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(target[size_t(height - 1) * pitch + width], 0u) << "written past the row";
  }
}

// Given the picture rows that changed, each scaler writes the output rows that show
// them, as a whole scaling would, and leaves every other row as it was; RowsShowing
// holds every row written.
TEST(ScaleTest, OnlyTheRowsShowingAChangeAreScaledAgain) {
  static TSmoothScaler scaler;
  const std::vector<uint32_t> picture = RandomPicture();
  const struct {
    int first, end;
  } bands[] = {{0, 1}, {10, 11}, {100, 140}, {333, 334}, {598, 600}, {599, 600}, {0, 600}};
  for (const bool smooth : {false, true}) {
    const int width = smooth ? 1440 : 1600, height = smooth ? 1080 : 1200;
    if (smooth) PrepareSmooth(scaler, width, height);
    const auto scale = [&](uint32_t* target, const bool* rows) {
      if (smooth)
        ScaleSmooth(scaler, picture.data(), PicturePitch, target, width, rows);
      else
        ScaleWhole(picture.data(), PicturePitch, target, width, 2, rows);
    };
    std::vector<uint32_t> whole(size_t(width) * height);
    scale(whole.data(), nullptr);
    for (const auto& band : bands) {
      SCOPED_TRACE(testing::Message() << (smooth ? "smooth " : "whole ") << band.first << ".." << band.end);
      bool rows[ScreenHeight] = {};
      for (int y = band.first; y < band.end; ++y) rows[y] = true;
      constexpr uint32_t Untouched = 0x12345678;
      std::vector<uint32_t> target(size_t(width) * height, Untouched);
      scale(target.data(), rows);
      int from = 0, to = 0;
      RowsShowing(height, band.first, band.end, from, to);
      int written = 0, wrong = 0;
      for (int y = 0; y < height; ++y) {
        const uint32_t* row = target.data() + size_t(y) * width;
        const bool shown = row[0] != Untouched;
        written += shown;
        if (shown && (y < from || y >= to)) ADD_FAILURE() << "row " << y << " is outside " << from << ".." << to;
        for (int x = 0; x < width; ++x)
          if (row[x] != (shown ? whole[size_t(y) * width + x] : Untouched) && ++wrong <= 3)
            ADD_FAILURE() << "at " << x << ", " << y;
      }
      // Each picture row shows in at least one output row of its own.
      EXPECT_GE(written, band.end - band.first);
      EXPECT_EQ(wrong, 0);
    }
  }
}

// Where the stretch is less than twice, a picture pixel keeps at least one output pixel
// of its own colour along each axis: the pixels stay sharp and only the seams blend.
TEST(ScaleTest, TheSmoothFitKeepsThePixelsSharp) {
  static TSmoothScaler scaler;
  PrepareSmooth(scaler, 1440, 1080);
  // An output pixel of one picture pixel: wholly the left one, or wholly the right one.
  const auto pixelOf = [](int at, uint32_t weight) { return weight == 0 ? at : weight == 256 ? at + 1 : -1; };
  const struct {
    int count, pixels;
    bool across;
  } axes[] = {{1440, ScreenWidth, true}, {1080, ScreenHeight, false}};
  for (const auto& [count, pixels, across] : axes) {
    int blended = 0;
    bool own[ScreenWidth] = {};
    for (int i = 0; i < count; ++i) {
      const int pixel =
          across ? pixelOf(int(scaler.BlockFrom[i / SmoothLanes] + scaler.ColumnAt[i]), scaler.ColumnWeight[i])
                 : pixelOf(int(scaler.RowFrom[i]), scaler.RowWeight[i]);
      if (pixel < 0)
        ++blended;
      else
        own[pixel] = true;
    }
    // 1440 / 800 and 1080 / 600 are 9 / 5: every fifth seam between picture pixels falls
    // on a seam between output pixels, and each of the others blends one output pixel.
    EXPECT_EQ(blended, (pixels - 1) - (pixels - 1) / 5) << count;
    for (int i = 0; i < pixels; ++i) EXPECT_TRUE(own[i]) << "picture pixel " << i << " of " << count;
  }
}
