// The picture's scales and scalers.
#include "render/scale.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/settings.h"

// The smooth scaler is built twice on x86-64, once for the processor every such machine
// has and once for one with 256-bit vectors, and the loader picks the one that runs
// here: with those, a block of columns is picked out of the picture's row by two
// permutes instead of pixel by pixel.
#if defined(__x86_64__) && defined(__GNUC__)
#define SMOOTH_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SMOOTH_CLONES
#endif

namespace {

// SmoothLanes pixels, or their columns' places and weights, in one vector.
using TLanes = uint32_t __attribute__((vector_size(4 * SmoothLanes)));

// Vectors go in and out by reference: a function that passes a vector this wide by
// value is called differently with and without AVX.

// The two pixels (or vectors of them) mixed into `out`, `weight` 0..256 parts of b,
// rounded: red and blue, then green and the top byte, each pair in one multiplication
// with 16 bits a channel, so that none carries into the next. Weight 0 is a itself, 256
// is b.
template <typename T>
[[gnu::always_inline]] inline void Blend(T& out, const T& a, const T& b, const T& weight) {
  const T keep = 256 - weight;
  const T redBlue = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight + 0x800080) >> 8) & 0xFF00FF;
  const T greenTop = (((a >> 8) & 0xFF00FF) * keep + ((b >> 8) & 0xFF00FF) * weight + 0x800080) & 0xFF00FF00;
  out = redBlue | greenTop;
}

// A vector's worth of pixels from anywhere.
[[gnu::always_inline]] inline void Load(TLanes& v, const uint32_t* p) { std::memcpy(&v, p, sizeof v); }

// Pixels copied past the caches, where the processor can: what is scaled is read next by
// the display (the X server, through the memory it shares with us), not by the game, and
// plain stores would first fetch each line of it back from there.
void Stream(uint32_t* to, const uint32_t* from, int pixels) {
#if defined(__SSE2__)
  int i = 0;
  for (; i < pixels && reinterpret_cast<uintptr_t>(to + i) % 16 != 0; ++i) to[i] = from[i];
  for (; i + 4 <= pixels; i += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
  for (; i < pixels; ++i) to[i] = from[i];
#else
  std::memcpy(to, from, size_t(pixels) * sizeof(uint32_t));
#endif
}

// What was streamed is seen by the display before anything that follows.
void StreamDone() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// `Fixed` names the factor at compile time for the common ones, so that the inner loop
// is unrolled; 0 takes `factor` as it comes. Each picture row is widened in the caches,
// then streamed out once for each of its factor rows.
template <int Fixed>
void Blocks(const uint32_t* picture, int pitch, uint32_t* target, int targetPitch, int factor, const bool* rows) {
  const int f = Fixed ? Fixed : factor;
  uint32_t wide[ScreenWidth * MaxWholeFactor];
  for (int y = 0; y < ScreenHeight; ++y) {
    if (rows && !rows[y]) continue;
    const uint32_t* from = picture + size_t(y) * pitch;
    for (int x = 0; x < ScreenWidth; ++x)
      for (int i = 0; i < f; ++i) wide[x * f + i] = from[x];
    for (int j = 0; j < f; ++j) Stream(target + (size_t(y) * f + j) * targetPitch, wide, ScreenWidth * f);
  }
  StreamDone();
}

// One axis of the smooth scaler: output pixel x spans [x * in / out, (x + 1) * in / out)
// of the picture, less than one pixel wide, so it covers pixel `from` and perhaps a part
// of the next one. The last pixel has no next: a pixel wholly on it reads it as all of
// the pair that ends there.
void Axis(int out, int in, uint32_t* from, uint32_t* weight) {
  for (int x = 0; x < out; ++x) {
    const int a = x * in / out;
    const int past = (x + 1) * in - (a + 1) * out;  // the part past pixel a, in 1/out of a pixel
    from[x] = uint32_t(a);
    weight[x] = uint32_t(past > 0 ? (past * 256 + in / 2) / in : 0);
    if (a == in - 1) from[x] = uint32_t(a - 1), weight[x] = 256;
  }
}

// Lane i of `out` is lane at[i] of low and high taken as one row of twice the lanes:
// GCC's vector shuffle, or the same lane by lane for a compiler without it (the
// analyser's).
[[gnu::always_inline]] inline void Pick(TLanes& out, const TLanes& low, const TLanes& high, const TLanes& at) {
#if defined(__clang__)
  for (int i = 0; i < SmoothLanes; ++i) {
    const uint32_t k = at[i] % (2 * SmoothLanes);
    out[i] = k < SmoothLanes ? low[k] : high[k - SmoothLanes];
  }
#else
  out = __builtin_shuffle(low, high, at);
#endif
}

// Picture row `row` scaled across, kept until a row of the same parity replaces it.
[[gnu::always_inline]] inline const uint32_t* Across(TSmoothScaler& s, const uint32_t* picture, int pitch, int row) {
  uint32_t* out = s.Rows[row & 1];
  if (s.RowIn[row & 1] == row) return out;
  const uint32_t* from = picture + size_t(row) * pitch;
  for (int b = 0; b * SmoothLanes < s.Width; ++b) {
    TLanes low, high, at, weight;
    Load(low, from + s.BlockFrom[b]);
    Load(high, from + s.BlockFrom[b] + SmoothLanes);
    Load(at, s.ColumnAt + b * SmoothLanes);
    Load(weight, s.ColumnWeight + b * SmoothLanes);
    TLanes left, right, mixed;
    Pick(left, low, high, at);
    Pick(right, low, high, at + 1);
    Blend(mixed, left, right, weight);
    std::memcpy(out + b * SmoothLanes, &mixed, sizeof mixed);
  }
  s.RowIn[row & 1] = row;
  return out;
}

}  // namespace

int LargestWindowScale(int desktopWidth, int desktopHeight) {
  for (int s = MaxScale; s > 1; --s)
    if (ScreenWidth * s + WindowRoomX <= desktopWidth && ScreenHeight * s + WindowRoomY <= desktopHeight) return s;
  return 1;
}

int WholeFactor(int width, int height) {
  return std::clamp(std::min(width / ScreenWidth, height / ScreenHeight), 1, MaxWholeFactor);
}

TPlacement PlacePicture(int width, int height, bool fit) {
  const int factor = WholeFactor(width, height);
  int w = ScreenWidth * factor, h = ScreenHeight * factor;
  // A screen smaller than the picture is never stretched down: it shows the picture's middle.
  if (fit && width >= ScreenWidth && height >= ScreenHeight && width <= MaxSmoothSize && height <= MaxSmoothSize) {
    if (width * 3 <= height * 4)
      w = width, h = width * 3 / 4;
    else
      w = height * 4 / 3, h = height;
  }
  return {(width - w) / 2, (height - h) / 2, w, h};
}

bool PointOnPicture(const TPlacement& placement, int x, int y, int& px, int& py) {
  const int dx = x - placement.X, dy = y - placement.Y;
  px = std::clamp(dx, 0, placement.Width - 1) * ScreenWidth / placement.Width;
  py = std::clamp(dy, 0, placement.Height - 1) * ScreenHeight / placement.Height;
  return dx >= 0 && dx < placement.Width && dy >= 0 && dy < placement.Height;
}

void ScaleWhole(const uint32_t* picture, int pitch, uint32_t* target, int targetPitch, int factor, const bool* rows) {
  switch (factor) {
    case 1: return Blocks<1>(picture, pitch, target, targetPitch, factor, rows);
    case 2: return Blocks<2>(picture, pitch, target, targetPitch, factor, rows);
    case 3: return Blocks<3>(picture, pitch, target, targetPitch, factor, rows);
    case 4: return Blocks<4>(picture, pitch, target, targetPitch, factor, rows);
    default: return Blocks<0>(picture, pitch, target, targetPitch, factor, rows);
  }
}

void PrepareSmooth(TSmoothScaler& scaler, int width, int height) {
  scaler.Width = width;
  scaler.Height = height;
  Axis(width, ScreenWidth, scaler.ColumnAt, scaler.ColumnWeight);
  Axis(height, ScreenHeight, scaler.RowFrom, scaler.RowWeight);
  // A block of columns spans at most SmoothLanes + 1 pixels, as the picture is only
  // stretched; one near the right edge reads the last 16 pixels of the row. The columns
  // past the width in the last block read the block's first pixel.
  for (int b = 0; b * SmoothLanes < width; ++b) {
    const uint32_t first = std::min<uint32_t>(scaler.ColumnAt[b * SmoothLanes], ScreenWidth - 2 * SmoothLanes);
    scaler.BlockFrom[b] = first;
    for (int x = b * SmoothLanes; x < (b + 1) * SmoothLanes; ++x)
      if (x < width)
        scaler.ColumnAt[x] -= first;
      else
        scaler.ColumnAt[x] = scaler.ColumnWeight[x] = 0;
  }
}

SMOOTH_CLONES void ScaleSmooth(TSmoothScaler& scaler, const uint32_t* picture, int pitch, uint32_t* target,
                               int targetPitch, const bool* rows) {
  scaler.RowIn[0] = scaler.RowIn[1] = -1;  // every call brings a new picture
  const size_t rowBytes = size_t(scaler.Width) * sizeof(uint32_t);
  for (int y = 0; y < scaler.Height; ++y) {
    const int row = int(scaler.RowFrom[y]);
    const uint32_t w = scaler.RowWeight[y];
    if (rows && !rows[row] && !(w && rows[row + 1])) continue;
    const uint32_t* upper = Across(scaler, picture, pitch, row);
    uint32_t* out = target + size_t(y) * targetPitch;
    if (w == 0) {
      std::memcpy(out, upper, rowBytes);
      continue;
    }
    const uint32_t* lower = Across(scaler, picture, pitch, row + 1);
    int x = 0;
    for (; x + SmoothLanes <= scaler.Width; x += SmoothLanes) {
      TLanes a, b;
      Load(a, upper + x);
      Load(b, lower + x);
      const TLanes weight = TLanes{} + w;
      TLanes mixed;
      Blend(mixed, a, b, weight);
      std::memcpy(out + x, &mixed, sizeof mixed);
    }
    for (; x < scaler.Width; ++x) Blend(out[x], upper[x], lower[x], w);
  }
}

void RowsShowing(int height, int first, int end, int& from, int& to) {
  // Output row y shows picture rows y * 600 / height and perhaps the one below it.
  from = std::max(0, (first - 1) * height / ScreenHeight);
  to = std::min(height, ((end + 1) * height + ScreenHeight - 1) / ScreenHeight);
}
