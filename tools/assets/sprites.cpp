// The sprite bitmaps, drawn on supersampled canvases.
#include "sprites.h"

#include "canvas.h"
#include "noise.h"
#include "units.h"

#include <cmath>

namespace {

// Draws the game's bitmaps in code and returns each as a new SDL surface that the caller owns. The
// canvas pictures share one path: make a canvas, place a local frame, draw or write subpixels,
// finish it into a surface and free the canvas. Units go through UnitSprite with the bodies from
// units.h, the two flashes through Ring, and blasts and ground are computed from seeded noise. The
// pointer skips the canvas and is set pixel by pixel from a text picture. No state is kept between
// calls, so the pictures can be made in any order.
constexpr double Pi = 3.14159265358979323846;

// The size must be odd: 33 / 2 + 0.5 gives 16.5, the middle of pixel 16, so the body turns about a
// true centre pixel. The disc radius is handed on to FinishKeyed, and the canvas is freed here
// once the surface exists.
SDL_Surface* UnitSprite(int size, double angle, double disc, void (*draw)(TCanvas&, int), int frame) {
  TCanvas c = NewCanvas(size, size, ColorKey);
  SetFrame(c, size / 2 + 0.5, size / 2 + 0.5, angle, 1);
  draw(c, frame);
  SDL_Surface* out = FinishKeyed(c, disc);
  FreeCanvas(c);
  return out;
}

// These three bodies have a single frame; the wrappers give them the two-argument form UnitSprite
// calls and drop the frame.
void Turel(TCanvas& c, int) { DrawTurel(c); }
void Factory(TCanvas& c, int) { DrawFactory(c); }
void Generator(TCanvas& c, int) { DrawGenerator(c); }

// A four-pointed spark.
void Spark(TCanvas& c, double x, double y, double size) {
  DrawLine(c, x - size, y, x + size, y, 0.7, Rgb(200, 230, 255));
  DrawLine(c, x, y - size, x, y + size, 0.7, Rgb(200, 230, 255));
  FillDome(c, x, y, size * 0.45, Rgb(255, 255, 255), 0.3);
}

// An energy ring of `arcs` bright arcs around an open centre; each frame turns it by step.
SDL_Surface* Ring(int size, double radius, double width, int arcs, double step, int frame) {
  TCanvas c = NewCanvas(size, size, ColorKey);
  SetFrame(c, size / 2 + 0.5, size / 2 + 0.5, 0, 1);
  // With 3 arcs a span is 120 degrees, of which 0.62 or 74.4 is lit. Four frames of 30 degrees add
  // up to one span, so a fifth frame would look like the first; change arcs and step together or
  // the loop jumps.
  double turn = frame * step, span = 360.0 / arcs;
  FillArc(c, 0, 0, radius - 0.6, radius + 0.6, 0, 360, Rgb(96, 156, 255), Rgb(70, 120, 230));
  for (int i = 0; i < arcs; i++) {
    double a0 = turn + i * span;
    FillArc(c, 0, 0, radius - width, radius + width, a0, a0 + span * 0.62, Rgb(110, 170, 255), Rgb(40, 80, 210));
    FillArc(c, 0, 0, radius - width * 0.45, radius + width * 0.45, a0 + span * 0.08, a0 + span * 0.5,
            Rgb(245, 250, 255), Rgb(150, 205, 255));
    // The spark sits on the arc's leading end. Arc angles run counter-clockwise while image y
    // grows downward, hence the minus before the sine.
    double lead = (a0 + span * 0.62) * Pi / 180;
    Spark(c, std::cos(lead) * radius, -std::sin(lead) * radius, width * 1.3);
  }
  SDL_Surface* out = FinishKeyed(c, -1);
  FreeCanvas(c);
  return out;
}

// Colour of fire and smoke by heat: smoke, embers, flame, yellow, white core.
uint32_t FireColour(double v) {
  // The stops must rise strictly, as neighbouring ones are subtracted and divided by. A heat of
  // 0.52 lies halfway between 0.42 and 0.62 and mixes the dark red and the orange equally; heat
  // outside 0 to 1 takes the nearest end colour.
  static constexpr double Stop[6] = {0.0, 0.22, 0.42, 0.62, 0.82, 1.0};
  static constexpr uint32_t Colour[6] = {Rgb(46, 42, 42),   Rgb(96, 78, 70),   Rgb(176, 44, 18),
                                         Rgb(248, 122, 28), Rgb(255, 214, 96), Rgb(255, 252, 226)};
  if (v <= 0) return Colour[0];
  for (int i = 1; i < 6; i++)
    if (v <= Stop[i]) return Mix(Colour[i - 1], Colour[i], (v - Stop[i - 1]) / (Stop[i] - Stop[i - 1]));
  return Colour[5];
}

}  // namespace

// Eight directions in steps of 45 degrees cover the full turn; direction 0 is the body as drawn,
// facing along local x.
SDL_Surface* MakeTickImage(int frame, int direction) {
  return UnitSprite(TickSize, direction * 45.0, TickDisc, DrawTick, frame);
}

SDL_Surface* MakeTankImage(int frame, int direction) {
  return UnitSprite(TankSize, direction * 45.0, TankDisc, DrawTank, frame);
}

SDL_Surface* MakeTurelImage() { return UnitSprite(TurelSize, 0, TurelDisc, Turel, 0); }
SDL_Surface* MakeFactoryImage() { return UnitSprite(FactorySize, 0, FactoryDisc, Factory, 0); }
// The deposit is the generator's own body. Its ring reaches 22.4 pixels and its disc 24, which
// fits the 25.5 pixels from the centre to the edge of a 51 pixel image.
SDL_Surface* MakeMineralImage() { return UnitSprite(MineralSize, 0, GeneratorDisc, Generator, 0); }

// Three arcs: a turn of 30 degrees a frame brings the ring round in four frames.
SDL_Surface* MakeFlashImage(int frame) { return Ring(FlashSize, 16.0, 2.8, 3, 30, frame); }

// Four arcs: 22.5 degrees a frame.
SDL_Surface* MakeBigFlashImage(int frame) { return Ring(BigFlashSize, 39.5, 4.2, 4, 22.5, frame); }

SDL_Surface* MakeBlastImage(int index) {
  // The sequence runs from 5 (a fresh fireball) down to 0 (a last wisp), so heat falls with the index.
  static constexpr double Heat[6] = {0.30, 0.48, 0.66, 0.82, 0.95, 1.05};
  // The index must be 0 to 5, since it picks from both six-entry tables.
  int size = BlastSizes[index];
  double radius = size / 2.0 - 0.8, heat = Heat[index];
  uint32_t seed = 101 + uint32_t(index) * 31;
  TCanvas c = NewCanvas(size, size, ColorKey);
  double centre = size / 2 + 0.5, cells = 2.2 + index * 0.5;
  for (int j = 0; j < size * Supersample; j++)
    for (int i = 0; i < size * Supersample; i++) {
      double x = (i + 0.5) / Supersample - centre, y = (j + 0.5) / Supersample - centre;
      double r = std::hypot(x, y), around = (std::atan2(y, x) + Pi) / (2 * Pi);
      // The noise runs over 9 cells around the circle and repeats after 9, so the ragged rim
      // closes without a seam where atan2 jumps from Pi to -Pi.
      double edge = radius * (0.74 + 0.26 * ValueNoise(around * 9, index * 1.7, 9, seed));
      if (r > edge) continue;
      // Depth is 0 at the ragged rim and 1 at the centre. The skip above keeps it from going
      // negative, which the square root below relies on.
      double t = 1 - r / edge;
      double churn = FractalNoise((x / radius + 1) * cells, (y / radius + 1) * cells, 0, 3, seed + 7);
      // The last two puffs break up into wisps.
      if (index <= 1 && churn < 0.52 - 0.25 * t) continue;
      // At the centre with a churn of 0.5, index 5 gives 1.05 * 1.10 = 1.155, the white core, and
      // index 0 gives 0.33, between embers and dark flame.
      double v = heat * (0.25 + 0.85 * std::sqrt(t)) + 0.5 * (churn - 0.5);
      WriteSubpixel(c, i, j, FireColour(v));
    }
  SDL_Surface* out = FinishKeyed(c, -1);
  FreeCanvas(c);
  return out;
}

SDL_Surface* MakeProductIcon(int kind) {
  TCanvas c = NewCanvas(IconSize, IconSize, Rgb(110, 122, 140));
  FillBox(c, 1, 1, IconSize - 2, IconSize - 2, ColorEdge);
  FillBoxGradient(c, 2, 2, IconSize - 3, IconSize - 3, Rgb(44, 54, 68), Rgb(22, 26, 34));
  // An icon has no owner's disc beneath it, so the see-through parts get a fixed colour. Set this
  // before drawing, because the bodies read Window as they paint.
  c.Window = ColorCharge;
  // The scales fit the bodies into the 20 pixel icon: a Tank's 15.4 pixel half length shrinks to
  // 7.7, inside the 10 from centre to edge.
  SetFrame(c, IconSize / 2.0, IconSize / 2.0, 90, kind == 1 ? 0.56 : 0.5);
  if (kind == 1)
    DrawTick(c, 0);
  else
    DrawTank(c, 0);
  SDL_Surface* out = FinishOpaque(c);
  FreeCanvas(c);
  return out;
}

SDL_Surface* MakeCursorImage() {
  // o outline, w body, h highlight; the tip is the top-left pixel, the bottom-left is free.
  static const char* const Rows[] = {
      "o           ", "oo          ", "oho         ", "ohwo        ", "ohwwo       ", "ohwwwo      ",
      "ohwwwwo     ", "ohwwwwwo    ", "ohwwwwwwo   ", "ohwwwwwwwo  ", "ohwwwwwwwwo ", "ohwwwwoooooo",
      "ohwwowwo    ", "ohwo owwo   ", "owo  owwo   ", "oo    owwo  ", "      owwo  ", "       oo   ",
  };
  // Each row must stay 12 characters long, as W is not taken from the strings; H follows the
  // number of rows.
  constexpr int H = sizeof(Rows) / sizeof(Rows[0]), W = 12;
  SDL_Surface* out = NewSurface(W, H);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      uint32_t p = ColorKey;
      switch (Rows[y][x]) {
        case 'o': p = Rgb(14, 16, 22); break;
        case 'w': p = Mix(Rgb(250, 252, 255), Rgb(150, 214, 255), double(y) / H); break;
        case 'h': p = Rgb(255, 255, 255); break;
      }
      PutPixel(out, x, y, p);
    }
  return out;
}

SDL_Surface* MakeGroundTile() {
  constexpr int N = GroundSize;
  TCanvas c = NewCanvas(N, N, 0);
  for (int j = 0; j < N * Supersample; j++)
    for (int i = 0; i < N * Supersample; i++) {
      double x = (i + 0.5) / Supersample / N, y = (j + 0.5) / Supersample / N;
      // Lattices of whole periods per tile, so every octave wraps at the tile's edge.
      double grain = FractalNoise(x * 8, y * 8, 8, 4, 11);
      double patch = FractalNoise(x * 2, y * 2, 2, 2, 23);
      uint32_t ground = Mix(Rgb(22, 27, 31), Rgb(50, 56, 58), grain * 1.15 - 0.1);
      WriteSubpixel(c, i, j, Mix(ground, Rgb(40, 48, 38), patch * 0.5));
    }
  // Stones and pits, each drawn at its position and at the wrapped copies across the edges.
  for (int k = 0; k < 22; k++) {
    // Position and size come from fixed lattice coordinates, so each run draws the same tile.
    // Multiplying two values for the radius makes small stones more common than large ones.
    double px = LatticeValue(k, 1, 5) * N, py = LatticeValue(k, 2, 5) * N;
    double r = 0.9 + 2.4 * LatticeValue(k, 3, 5) * LatticeValue(k, 4, 5);
    bool pit = k % 11 == 3;
    if (pit) r += 3;
    // A stone of radius 3 at x = 1 is cut off at the left edge; its copy at x = 129 paints the
    // missing part on the right. All nine copies are drawn before the next stone, so overlaps
    // match on opposite edges.
    for (int ox = -1; ox <= 1; ox++)
      for (int oy = -1; oy <= 1; oy++) {
        SetFrame(c, px + ox * N, py + oy * N, 0, 1);
        if (pit) {
          FillCircle(c, 0.4, 0.4, r + 0.7, Rgb(48, 54, 54));
          FillCircle(c, 0, 0, r, Rgb(20, 23, 26));
          FillCircle(c, 0.5, 0.6, r * 0.7, Rgb(26, 30, 33));
        } else {
          FillCircle(c, 0.6, 0.7, r + 0.4, Rgb(18, 20, 23));
          FillDome(c, 0, 0, r, Rgb(70, 74, 76), 0.7);
        }
      }
  }
  // Faint veins of the crystal the generators mine.
  for (int k = 0; k < 3; k++) {
    double x = LatticeValue(k, 9, 7) * N, y = LatticeValue(k, 10, 7) * N;
    double a = LatticeValue(k, 11, 7) * 2 * Pi;
    // Seven steps of 5 pixels carry a vein at most 35 pixels, less than a tile, so one ring of
    // neighbouring copies is enough to wrap it. The running point itself is not wrapped.
    for (int s = 0; s < 7; s++) {
      double nx = x + std::cos(a) * 5, ny = y + std::sin(a) * 5;
      for (int ox = -1; ox <= 1; ox++)
        for (int oy = -1; oy <= 1; oy++) {
          SetFrame(c, ox * N, oy * N, 0, 1);
          DrawLine(c, x, y, nx, ny, 0.7, Rgb(46, 44, 60));
        }
      x = nx;
      y = ny;
      a += (LatticeValue(k, 20 + s, 7) - 0.5) * 1.4;
    }
  }
  SDL_Surface* out = FinishOpaque(c);
  FreeCanvas(c);
  return out;
}
