// Drawing helpers for the asset tool: a supersampled SDL surface that SDL_gfx and
// hand-made gradients draw on, a local frame (origin, rotation, scale) so that one
// description of a body serves every facing and size, and the reduction of the
// canvas to the bitmap that is saved. Colours are SDL_gfx values 0xRRGGBBAA.
#pragma once

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdint>

// Subpixels per pixel along each axis.
constexpr int Supersample = 4;

// The transparent background of every keyed sprite. No drawing colour is this exact
// value, and the reduction never produces it for a drawn pixel.
constexpr uint32_t ColorKey = 0xFF00FFFF;

// The dark that edges fade into, so silhouettes read on the dark ground and on bright discs.
constexpr uint32_t ColorEdge = 0x101218FF;

// The house palette: bright machines with amber lights, violet energy crystals.
constexpr uint32_t ColorMetalDark = 0x4A5262FF;
constexpr uint32_t ColorMetal = 0x8C96A6FF;
constexpr uint32_t ColorMetalLight = 0xD2DAE6FF;
constexpr uint32_t ColorTread = 0x2C2F36FF;
constexpr uint32_t ColorAmber = 0xFFB830FF;
constexpr uint32_t ColorSpark = 0xFFF4B0FF;
constexpr uint32_t ColorCharge = 0x9CD8FFFF;
constexpr uint32_t ColorCopper = 0xC47840FF;
constexpr uint32_t ColorCrystal = 0xC89CFFFF;

struct TPoint {
  double X, Y;
};

struct TCanvas {
  SDL_Surface* Surface;     // Supersample times the final size, 32-bit, no alpha
  int Width, Height;        // final size in pixels
  double OriginX, OriginY;  // where local (0, 0) lies, in final pixels
  double Cos, Sin;          // rotation of the local frame
  double Scale;             // final pixels per local unit
  uint32_t Window;          // colour of see-through parts: ColorKey on sprites
};

constexpr uint32_t Rgb(int r, int g, int b) {
  return uint32_t(std::clamp(r, 0, 255)) << 24 | uint32_t(std::clamp(g, 0, 255)) << 16 |
         uint32_t(std::clamp(b, 0, 255)) << 8 | 0xFF;
}
// a at t = 0, b at t = 1 (t is clamped).
uint32_t Mix(uint32_t a, uint32_t b, double t);
// Brightness times f, clamped.
uint32_t Shade(uint32_t c, double f);

// A canvas of the final size filled with background; the frame is centred, unrotated, scale 1.
TCanvas NewCanvas(int width, int height, uint32_t background);
void FreeCanvas(TCanvas& canvas);
// Local x runs along angleDegrees, counter-clockwise from east on the screen; local y is
// the right-hand side of that direction.
void SetFrame(TCanvas& canvas, double originX, double originY, double angleDegrees, double scale);

// Primitives in local coordinates. Lit variants brighten toward the light, which always
// comes from the top left of the screen, whatever the frame's rotation.
void FillPolygon(TCanvas& canvas, const TPoint* points, int count, uint32_t colour);
void FillPolygonLit(TCanvas& canvas, const TPoint* points, int count, uint32_t colour, double relief);
// The polygon in colour with a dark rim of the given width around it (for convex outlines).
void FillPolygonOutlined(TCanvas& canvas, const TPoint* points, int count, uint32_t colour, double relief, double rim);
void FillCircle(TCanvas& canvas, double x, double y, double r, uint32_t colour);
// A shaded sphere cap: highlight toward the light, colour at mid radius, darker rim.
void FillDome(TCanvas& canvas, double x, double y, double r, uint32_t colour, double relief);
void FillEllipse(TCanvas& canvas, double x, double y, double rx, double ry, uint32_t colour);
// A band between radii r1 < r2 from angle a0 to a1 (local degrees, counter-clockwise),
// shaded from inner to outer colour.
void FillArc(TCanvas& canvas, double x, double y, double r1, double r2, double a0, double a1, uint32_t inner,
             uint32_t outer);
// A line of the given width with round ends.
void DrawLine(TCanvas& canvas, double x1, double y1, double x2, double y2, double width, uint32_t colour);
// Boxes in final pixels, ignoring the frame: corners are included, as in SDL_gfx, so
// (0, 0, 160, 160) covers 161 x 161 pixels. For panel work.
void FillBox(TCanvas& canvas, double x1, double y1, double x2, double y2, uint32_t colour);
// The same, shaded from top to bottom.
void FillBoxGradient(TCanvas& canvas, double x1, double y1, double x2, double y2, uint32_t top, uint32_t bottom);
// Text of the 8 x 8 font at the final-pixel position (drawn at the supersampled size).
void DrawLabel(TCanvas& canvas, int x, int y, const char* text, uint32_t colour);

// Raw access to the supersampled pixels, for effects computed per subpixel.
uint32_t ReadSubpixel(const TCanvas& canvas, int x, int y);
void WriteSubpixel(TCanvas& canvas, int x, int y, uint32_t colour);

// Reduces the canvas to its final size. Keyed: a pixel less than half covered by drawing
// becomes ColorKey, a drawn one the mean of its drawn subpixels faded toward ColorEdge by
// the uncovered part. With window >= 0, background pockets enclosed by the drawing farther
// than window pixels from the centre are closed in ColorEdge: a pixel-wide gap between a leg
// and the body would otherwise show the ground through the machine, where only the owner's
// disc should show. Opaque: the plain mean. The caller owns the result.
SDL_Surface* FinishKeyed(const TCanvas& canvas, double window);
SDL_Surface* FinishOpaque(const TCanvas& canvas);

// An empty 32-bit surface in the tool's pixel layout.
SDL_Surface* NewSurface(int width, int height);
// Pixel access on such a surface, in SDL_gfx colour values.
uint32_t GetPixel(SDL_Surface* surface, int x, int y);
void PutPixel(SDL_Surface* surface, int x, int y, uint32_t colour);
