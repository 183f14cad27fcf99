// Boxes, outlines and lines that mark what they cover.
#include "render/shapes.h"

#include <SDL_gfxPrimitives.h>

#include <algorithm>

#include "render/screen.h"

namespace {

// Every pixel of the three lies in the box of its two corners.
void MarkCorners(const SDL_Surface* destination, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  MarkDrawn(destination, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1);
}

}  // namespace

void DrawBox(SDL_Surface* destination, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color) {
  MarkCorners(destination, x1, y1, x2, y2);
  boxColor(destination, x1, y1, x2, y2, color);
}

void DrawOutline(SDL_Surface* destination, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color) {
  MarkCorners(destination, x1, y1, x2, y2);
  rectangleColor(destination, x1, y1, x2, y2, color);
}

void DrawSegment(SDL_Surface* destination, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color) {
  MarkCorners(destination, x1, y1, x2, y2);
  lineColor(destination, x1, y1, x2, y2, color);
}
