// The supersampled canvas, its primitives and its reduction to a bitmap.
#include "canvas.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
// Capacity of the fixed point arrays below. The polygon functions clamp their count to it, so
// points past the 64th are dropped, not drawn.
constexpr int MaxPolygon = 64;

// Pixels are stored as 0x00RRGGBB; SDL_gfx colours carry alpha in the low byte.
uint32_t ToRaw(uint32_t colour) { return colour >> 8; }
// The alpha byte is put back as 0xFF so that a pixel read from a surface compares equal to the
// palette constants: raw 0xFF00FF becomes 0xFF00FFFF, which is ColorKey.
uint32_t FromRaw(uint32_t raw) { return (raw << 8) | 0xFF; }

int Red(uint32_t c) { return int(c >> 24); }
int Green(uint32_t c) { return int(c >> 16 & 0xFF); }
int Blue(uint32_t c) { return int(c >> 8 & 0xFF); }

// Unit vector toward the light on the screen (top left), and its 3D form for domes.
constexpr double LightX = -0.61, LightY = -0.79;
// Very nearly of length 1, so its dot product with a unit normal stays at about 1 or below.
constexpr double Light3X = -0.42, Light3Y = -0.55, Light3Z = 0.72;

// Screen y grows downward, hence the minus on x * Sin: at 90 degrees local (1, 0) lands Scale
// pixels above the origin.
TPoint ToFinal(const TCanvas& c, double x, double y) {
  return {c.OriginX + c.Scale * (x * c.Cos + y * c.Sin), c.OriginY + c.Scale * (-x * c.Sin + y * c.Cos)};
}

// Inverse of ToFinal: the shift and scale are undone first, then the rotation is transposed. Scale
// must not be 0.
TPoint ToLocal(const TCanvas& c, double fx, double fy) {
  double dx = (fx - c.OriginX) / c.Scale, dy = (fy - c.OriginY) / c.Scale;
  return {dx * c.Cos - dy * c.Sin, dx * c.Sin + dy * c.Cos};
}

// SDL_gfx takes 16-bit coordinates, so with 4 subpixels per pixel a position beyond about 8191
// final pixels no longer fits.
Sint16 ToSub(double v) { return Sint16(std::lround(v * Supersample)); }

// Even-odd test of a point against a polygon in final coordinates.
bool Inside(const TPoint* p, int n, double x, double y) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    // The strict test on one side counts a vertex shared by two edges only once. A horizontal edge
    // fails it, so the division never sees equal Y values.
    if ((p[i].Y > y) != (p[j].Y > y) && x < (p[j].X - p[i].X) * (y - p[i].Y) / (p[j].Y - p[i].Y) + p[i].X) in = !in;
  }
  return in;
}

// Calls visit(subpixel x, subpixel y, final x, final y) for every subpixel whose centre
// lies in the final-pixel box, clipped to the canvas.
template <typename Visit>
void ForSubpixels(const TCanvas& c, double x1, double y1, double x2, double y2, Visit visit) {
  int w = c.Width * Supersample, h = c.Height * Supersample;
  // Rounding outward may visit a few subpixels outside the box, so visitors test the exact shape
  // themselves. The clipping keeps each visited index on the canvas.
  int i0 = std::max(0, int(std::floor(x1 * Supersample))), i1 = std::min(w - 1, int(std::ceil(x2 * Supersample)));
  int j0 = std::max(0, int(std::floor(y1 * Supersample))), j1 = std::min(h - 1, int(std::ceil(y2 * Supersample)));
  for (int j = j0; j <= j1; j++)
    for (int i = i0; i <= i1; i++) visit(i, j, (i + 0.5) / Supersample, (j + 0.5) / Supersample);
}

}  // namespace

uint32_t Mix(uint32_t a, uint32_t b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto lerp = [t](int u, int v) { return int(std::lround(u + (v - u) * t)); };
  return Rgb(lerp(Red(a), Red(b)), lerp(Green(a), Green(b)), lerp(Blue(a), Blue(b)));
}

uint32_t Shade(uint32_t c, double f) {
  // Rgb clamps each channel, so a bright colour saturates: 200 at f = 1.5 gives 300, stored as
  // 255.
  return Rgb(int(std::lround(Red(c) * f)), int(std::lround(Green(c) * f)), int(std::lround(Blue(c) * f)));
}

SDL_Surface* NewSurface(int width, int height) {
  return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
}

uint32_t GetPixel(SDL_Surface* s, int x, int y) {
  // The pitch is in bytes, so a quarter of it is the row length in 32-bit pixels. There is no
  // bounds check here, unlike in PutPixel: x and y must lie on the surface.
  return FromRaw(static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF);
}

void PutPixel(SDL_Surface* s, int x, int y, uint32_t colour) {
  // Drawing may run over the border; such pixels are dropped.
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return;
  static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = ToRaw(colour);
}

uint32_t ReadSubpixel(const TCanvas& c, int x, int y) { return GetPixel(c.Surface, x, y); }
void WriteSubpixel(TCanvas& c, int x, int y, uint32_t colour) { PutPixel(c.Surface, x, y, colour); }

TCanvas NewCanvas(int width, int height, uint32_t background) {
  TCanvas c{};
  c.Surface = NewSurface(width * Supersample, height * Supersample);
  c.Width = width;
  c.Height = height;
  c.Window = ColorKey;
  SDL_FillRect(c.Surface, nullptr, ToRaw(background));
  SetFrame(c, width / 2.0, height / 2.0, 0, 1);
  return c;
}

void FreeCanvas(TCanvas& c) {
  SDL_FreeSurface(c.Surface);
  c.Surface = nullptr;
}

void SetFrame(TCanvas& c, double originX, double originY, double angleDegrees, double scale) {
  c.OriginX = originX;
  c.OriginY = originY;
  // The sine and cosine are kept in the canvas, so a new angle takes effect only through SetFrame
  // and applies to later drawing only.
  c.Cos = std::cos(angleDegrees * Pi / 180);
  c.Sin = std::sin(angleDegrees * Pi / 180);
  c.Scale = scale;
}

void FillPolygon(TCanvas& c, const TPoint* points, int count, uint32_t colour) {
  Sint16 vx[MaxPolygon], vy[MaxPolygon];
  count = std::min(count, MaxPolygon);
  for (int i = 0; i < count; i++) {
    TPoint f = ToFinal(c, points[i].X, points[i].Y);
    vx[i] = ToSub(f.X);
    vy[i] = ToSub(f.Y);
  }
  filledPolygonColor(c.Surface, vx, vy, count, colour);
}

void FillPolygonLit(TCanvas& c, const TPoint* points, int count, uint32_t colour, double relief) {
  TPoint f[MaxPolygon];
  count = std::min(count, MaxPolygon);
  if (count < 3) return;
  double cx = 0, cy = 0;
  for (int i = 0; i < count; i++) {
    f[i] = ToFinal(c, points[i].X, points[i].Y);
    // The centre is the mean of the corners, not of the area, so closely spaced corners pull it
    // toward them.
    cx += f[i].X / count;
    cy += f[i].Y / count;
  }
  // cppcheck-suppress duplicateAssignExpression ; both bounds start at the first point
  double x1 = f[0].X, x2 = f[0].X, y1 = f[0].Y, y2 = f[0].Y, radius = 0.5;
  for (int i = 0; i < count; i++) {
    x1 = std::min(x1, f[i].X);
    x2 = std::max(x2, f[i].X);
    y1 = std::min(y1, f[i].Y);
    y2 = std::max(y2, f[i].Y);
    // The farthest corner sets the scale of the shading. The starting value of 0.5 keeps the
    // division below from meeting zero when all points coincide.
    radius = std::max(radius, std::hypot(f[i].X - cx, f[i].Y - cy));
  }
  ForSubpixels(c, x1, y1, x2, y2, [&](int i, int j, double x, double y) {
    if (!Inside(f, count, x, y)) return;
    // Runs from about -1 at the far side to 1 at the side facing the light. With relief 0.2 the
    // brightness therefore goes from about 0.8 to 1.2.
    double toward = ((x - cx) * LightX + (y - cy) * LightY) / radius;
    WriteSubpixel(c, i, j, Shade(colour, 1 + relief * toward));
  });
}

void FillPolygonOutlined(TCanvas& c, const TPoint* p, int count, uint32_t colour, double relief, double rim) {
  count = std::min(count, MaxPolygon);
  // Twice the signed area; its sign gives the winding, so the normals below point outward
  // whichever way round the points are listed.
  double area = 0;
  for (int i = 0, j = count - 1; i < count; j = i++) area += p[j].X * p[i].Y - p[i].X * p[j].Y;
  double side = area > 0 ? 1 : -1;
  TPoint grown[MaxPolygon];
  for (int i = 0; i < count; i++) {
    const TPoint& a = p[(i + count - 1) % count];
    const TPoint& b = p[i];
    const TPoint& d = p[(i + 1) % count];
    // The floor on the lengths keeps repeated points from dividing by zero; such an edge gets a
    // zero normal.
    double l1 = std::max(1e-9, std::hypot(b.X - a.X, b.Y - a.Y));
    double l2 = std::max(1e-9, std::hypot(d.X - b.X, d.Y - b.Y));
    // Outward normals of the two edges meeting at b.
    double n1x = side * (b.Y - a.Y) / l1, n1y = -side * (b.X - a.X) / l1;
    double n2x = side * (d.Y - b.Y) / l2, n2y = -side * (d.X - b.X) / l2;
    double mx = n1x + n2x, my = n1y + n2y, ml = std::hypot(mx, my);
    // The two normals cancel where the outline doubles back on itself; the first edge's normal
    // then serves alone.
    if (ml < 1e-9) {
      mx = n1x;
      my = n1y;
      ml = 1;
    }
    mx /= ml;
    my /= ml;
    // Moving a corner by rim alone would thin the rim there, so the step is divided by the cosine
    // of half the turn: a square corner moves 1.41 times rim. The cap of 3 times rim stops sharp
    // corners from growing long spikes.
    double reach = std::min(3 * rim, rim / std::max(0.2, mx * n1x + my * n1y));
    grown[i] = {b.X + mx * reach, b.Y + my * reach};
  }
  // The grown shape goes first and the lit one covers its middle, leaving only the rim in
  // ColorEdge.
  FillPolygon(c, grown, count, ColorEdge);
  FillPolygonLit(c, p, count, colour, relief);
}

void FillCircle(TCanvas& c, double x, double y, double r, uint32_t colour) {
  TPoint f = ToFinal(c, x, y);
  // SDL_gfx centres the circle on a subpixel index, and subpixel i has its centre at (i + 0.5) /
  // Supersample. Hence the half subpixel: 2.125 becomes 2.0, index 8, whose centre is 2.125.
  filledCircleColor(c.Surface, ToSub(f.X - 0.5 / Supersample), ToSub(f.Y - 0.5 / Supersample),
                    Sint16(std::lround(r * c.Scale * Supersample)), colour);
}

void FillDome(TCanvas& c, double x, double y, double r, uint32_t colour, double relief) {
  TPoint f = ToFinal(c, x, y);
  double rf = r * c.Scale;
  ForSubpixels(c, f.X - rf, f.Y - rf, f.X + rf, f.Y + rf, [&](int i, int j, double px, double py) {
    double nx = (px - f.X) / rf, ny = (py - f.Y) / rf, d2 = nx * nx + ny * ny;
    // Also keeps the square root below from a negative argument.
    if (d2 > 1) return;
    double nz = std::sqrt(1 - d2);
    double lambert = std::max(0.0, nx * Light3X + ny * Light3Y + nz * Light3Z);
    // With relief 1 the factor runs from 0.35 in shadow to about 1.2 facing the light, and is 1
    // where lambert is about 0.76. Relief 0 leaves the colour flat.
    double shade = 1 + relief * (0.35 + 0.85 * lambert - 1);
    // The high power confines the white spot to normals close to the light: lambert 0.9 adds only
    // about 0.1 of white at relief 1.
    double specular = relief * 0.7 * std::pow(lambert, 18);
    WriteSubpixel(c, i, j, Mix(Shade(colour, shade), Rgb(255, 255, 255), specular));
  });
}

void FillEllipse(TCanvas& c, double x, double y, double rx, double ry, uint32_t colour) {
  TPoint p[40];
  // Forty corners, 9 degrees apart, fit within MaxPolygon. They are local points, so the ellipse
  // turns with the frame.
  for (int i = 0; i < 40; i++) p[i] = {x + rx * std::cos(i * Pi / 20), y + ry * std::sin(i * Pi / 20)};
  FillPolygon(c, p, 40, colour);
}

void FillArc(TCanvas& c, double x, double y, double r1, double r2, double a0, double a1, uint32_t inner,
             uint32_t outer) {
  TPoint f = ToFinal(c, x, y);
  double reach = r2 * c.Scale;
  // Brings the span into 0 to 360 even across zero: from 350 to 10 gives -340, then 20. A full
  // turn would come out as 0, so the next line restores it.
  double span = std::fmod(std::fmod(a1 - a0, 360) + 360, 360);
  if (a1 - a0 >= 360) span = 360;
  ForSubpixels(c, f.X - reach, f.Y - reach, f.X + reach, f.Y + reach, [&](int i, int j, double px, double py) {
    TPoint l = ToLocal(c, px, py);
    double lx = l.X - x, ly = l.Y - y, r = std::hypot(lx, ly);
    if (r < r1 || r > r2) return;
    // Local y points to the right-hand side, so it is negated to make angles grow
    // counter-clockwise.
    double a = std::atan2(-ly, lx) * 180 / Pi;
    double from = std::fmod(std::fmod(a - a0, 360) + 360, 360);
    if (from > span) return;
    WriteSubpixel(c, i, j, Mix(inner, outer, (r - r1) / std::max(1e-9, r2 - r1)));
  });
}

void DrawLine(TCanvas& c, double x1, double y1, double x2, double y2, double width, uint32_t colour) {
  // With both ends equal the quad collapses and the two end circles leave a dot.
  double dx = x2 - x1, dy = y2 - y1, l = std::max(1e-9, std::hypot(dx, dy));
  double nx = -dy / l * width / 2, ny = dx / l * width / 2;
  TPoint quad[4] = {{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}};
  FillPolygon(c, quad, 4, colour);
  FillCircle(c, x1, y1, width / 2, colour);
  FillCircle(c, x2, y2, width / 2, colour);
}

void FillBox(TCanvas& c, double x1, double y1, double x2, double y2, uint32_t colour) {
  // Adding 1 before scaling and taking off one subpixel after it covers the last pixel whole: 0 to
  // 160 becomes subpixels 0 to 643, which is 161 pixels.
  boxColor(c.Surface, ToSub(x1), ToSub(y1), Sint16(ToSub(x2 + 1) - 1), Sint16(ToSub(y2 + 1) - 1), colour);
}

void FillBoxGradient(TCanvas& c, double x1, double y1, double x2, double y2, uint32_t top, uint32_t bottom) {
  int j0 = ToSub(y1), j1 = ToSub(y2 + 1) - 1;
  for (int j = j0; j <= j1; j++) {
    double t = j1 > j0 ? double(j - j0) / (j1 - j0) : 0;
    hlineColor(c.Surface, ToSub(x1), Sint16(ToSub(x2 + 1) - 1), Sint16(j), Mix(top, bottom, t));
  }
}

void DrawLabel(TCanvas& c, int x, int y, const char* text, uint32_t colour) {
  int n = int(std::strlen(text));
  if (n == 0) return;
  SDL_Surface* glyphs = NewSurface(n * 8, 8);
  // The key marks the glyph background, which the copy below skips; text in ColorKey itself would
  // vanish.
  SDL_FillRect(glyphs, nullptr, ToRaw(ColorKey));
  stringColor(glyphs, 0, 0, text, colour);
  for (int gy = 0; gy < 8; gy++)
    for (int gx = 0; gx < n * 8; gx++) {
      uint32_t p = GetPixel(glyphs, gx, gy);
      if (p == ColorKey) continue;
      int sx = (x + gx) * Supersample, sy = (y + gy) * Supersample;
      // Each font pixel fills one whole final pixel, so the reduction neither blurs nor fades the
      // text.
      boxColor(c.Surface, Sint16(sx), Sint16(sy), Sint16(sx + Supersample - 1), Sint16(sy + Supersample - 1), p);
    }
  SDL_FreeSurface(glyphs);
}

// Closes key-coloured pockets that the border cannot reach, outside the window radius.
void ClosePockets(SDL_Surface* s, double window) {
  int w = s->w, h = s->h;
  std::vector<bool> reached(size_t(w) * h, false);
  std::vector<int> stack;
  // The flood starts from all border pixels. Corners are pushed twice, which the reached test
  // absorbs.
  for (int x = 0; x < w; x++) stack.insert(stack.end(), {x, (h - 1) * w + x});
  for (int y = 0; y < h; y++) stack.insert(stack.end(), {y * w, y * w + w - 1});
  while (!stack.empty()) {
    int i = stack.back();
    stack.pop_back();
    int x = i % w, y = i / w;
    if (reached[i] || GetPixel(s, x, y) != ColorKey) continue;
    reached[i] = true;
    // Only the four direct neighbours are followed, so background joined to the outside just by a
    // diagonal counts as enclosed.
    if (x > 0) stack.push_back(i - 1);
    if (x < w - 1) stack.push_back(i + 1);
    if (y > 0) stack.push_back(i - w);
    if (y < h - 1) stack.push_back(i + w);
  }
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (!reached[size_t(y) * w + x] && GetPixel(s, x, y) == ColorKey && std::hypot(x - w / 2, y - h / 2) > window)
        PutPixel(s, x, y, ColorEdge);
}

SDL_Surface* FinishKeyed(const TCanvas& c, double window) {
  SDL_Surface* out = NewSurface(c.Width, c.Height);
  constexpr int Samples = Supersample * Supersample;
  for (int y = 0; y < c.Height; y++)
    for (int x = 0; x < c.Width; x++) {
      int n = 0, r = 0, g = 0, b = 0;
      for (int j = 0; j < Supersample; j++)
        for (int i = 0; i < Supersample; i++) {
          uint32_t p = ReadSubpixel(c, x * Supersample + i, y * Supersample + j);
          // Background subpixels stay out of the sums, so the key colour does not tint the edges.
          if (p == ColorKey) continue;
          n++;
          r += Red(p);
          g += Green(p);
          b += Blue(p);
        }
      uint32_t pixel = ColorKey;
      // At least 8 of the 16 subpixels must be drawn, which also keeps n from being 0 in the
      // divisions. Adding n / 2 rounds the mean to nearest.
      if (2 * n >= Samples) {
        uint32_t mean = Rgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
        // Full coverage keeps the mean as it is; 12 of 16 subpixels mix in a quarter of ColorEdge,
        // 8 of 16 a half.
        pixel = Mix(mean, ColorEdge, 1.0 - double(n) / Samples);
        // Keep a drawn pixel off the key even if some art came close to it.
        if (pixel == ColorKey) pixel = Rgb(254, 0, 254);
      }
      PutPixel(out, x, y, pixel);
    }
  // Pockets are judged on the reduced bitmap, since gaps may open or close in the reduction. A
  // negative window skips the step.
  if (window >= 0) ClosePockets(out, window);
  return out;
}

// All 16 subpixels count here, so any left in ColorKey would be averaged in like an ordinary
// colour.
SDL_Surface* FinishOpaque(const TCanvas& c) {
  SDL_Surface* out = NewSurface(c.Width, c.Height);
  constexpr int Samples = Supersample * Supersample;
  for (int y = 0; y < c.Height; y++)
    for (int x = 0; x < c.Width; x++) {
      int r = 0, g = 0, b = 0;
      for (int j = 0; j < Supersample; j++)
        for (int i = 0; i < Supersample; i++) {
          uint32_t p = ReadSubpixel(c, x * Supersample + i, y * Supersample + j);
          r += Red(p);
          g += Green(p);
          b += Blue(p);
        }
      PutPixel(out, x, y, Rgb((r + Samples / 2) / Samples, (g + Samples / 2) / Samples, (b + Samples / 2) / Samples));
    }
  return out;
}
