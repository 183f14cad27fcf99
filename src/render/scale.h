// The arithmetic of showing the 800 x 600 picture on a larger screen: the window's scale
// for a desktop, where the picture lies on a full screen, a pointer mapped back to the
// picture, and the scalers over plain 32-bit pixels. No SDL and no state of its own:
// the smooth scaler's tables belong to whoever prepares them.
#pragma once

#include <cstdint>

constexpr int ScreenWidth = 800;  // the picture the game draws, at every scale
constexpr int ScreenHeight = 600;
// What a window leaves of the desktop for its frame, its title bar and the desktop's panels.
constexpr int WindowRoomX = 32;
constexpr int WindowRoomY = 80;
// The widest and tallest output the smooth scaler has tables for; a larger screen shows
// the picture by the whole factor alone.
constexpr int MaxSmoothSize = 8192;
// The largest whole factor: a screen that holds more shows the picture at this, centred.
constexpr int MaxWholeFactor = 10;

// The picture's rectangle on the output.
struct TPlacement {
  int X, Y, Width, Height;
};

// The smooth scaler works on this many output pixels at once.
constexpr int SmoothLanes = 8;

// The smooth scaler's tables for one output size. Every output column (and row) reads a
// picture pixel, which covers its left (top) part, and the next one, which covers the
// rest by its weight 0..256. Across, the columns go by blocks of SmoothLanes, each
// reading 2 * SmoothLanes pixels from its BlockFrom, a column's left pixel at ColumnAt among them.
// Then the last two picture rows scaled across, one for odd and one for even rows,
// since an output row blends a row with the one below.
struct TSmoothScaler {
  int Width = 0, Height = 0;
  uint32_t BlockFrom[MaxSmoothSize / SmoothLanes];
  uint32_t ColumnAt[MaxSmoothSize], ColumnWeight[MaxSmoothSize];
  uint32_t RowFrom[MaxSmoothSize], RowWeight[MaxSmoothSize];
  uint32_t Rows[2][MaxSmoothSize];
  int RowIn[2] = {-1, -1};
};

// The largest scale 1..MaxScale (the settings' bound) whose window fits the desktop with room for its frame;
// 1 when the desktop is unknown (0 x 0) or too small for more.
int LargestWindowScale(int desktopWidth, int desktopHeight);
// The largest whole factor of the picture that fits an output of that size, 1 to MaxWholeFactor.
int WholeFactor(int width, int height);
// Where the picture lies on an output of that size, centred: scaled by the whole factor,
// or with `fit` the largest 4:3 rectangle that fits (never smaller than the whole factor
// gives, since that is 4:3 too). Fit is kept only up to MaxSmoothSize.
TPlacement PlacePicture(int width, int height, bool fit);
// The picture point (px, py) shown at output point (x, y); false when (x, y) lies off the
// picture, with the nearest point of its edge in (px, py).
bool PointOnPicture(const TPlacement& placement, int x, int y, int& px, int& py);
// Each pixel of the picture (`pitch` pixels a row) as a factor x factor block at
// `target` (`targetPitch` pixels a row), which holds 800 * factor x 600 * factor pixels.
// With `rows`, the picture rows that changed are marked there, and only the output rows
// that show them are written; so too for ScaleSmooth.
void ScaleWhole(const uint32_t* picture, int pitch, uint32_t* target, int targetPitch, int factor,
                const bool* rows = nullptr);
// Readies `scaler` for a width x height output, at least 800 x 600 and at most
// MaxSmoothSize each way.
void PrepareSmooth(TSmoothScaler& scaler, int width, int height);
// The picture stretched smoothly onto the scaler's output size: each output pixel is
// the picture's pixels it covers, weighed by how much of it each covers, so that the
// result is the whole-factor picture stretched with its pixels kept sharp and only the
// seams between them blended.
void ScaleSmooth(TSmoothScaler& scaler, const uint32_t* picture, int pitch, uint32_t* target, int targetPitch,
                 const bool* rows = nullptr);
// Output rows from..to-1 of a picture scaled to `height` rows, by either scaler, hold
// every output row that shows any of the picture rows first..end-1.
void RowsShowing(int height, int first, int end, int& from, int& to);
