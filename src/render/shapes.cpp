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
  const SDL_PixelFormat& f = *destination->format;
  if ((color & 0xFF) != 0xFF || f.BytesPerPixel != 4 || SDL_MUSTLOCK(destination)) {
    boxColor(destination, x1, y1, x2, y2, color);
    return;
  }
  // An opaque box is SDL_gfx's colour in every pixel of it inside the clip, by rows of
  // the widest stores instead of one pixel at a time.
  const SDL_Rect& clip = destination->clip_rect;
  const int left = std::max<int>(std::min(x1, x2), clip.x),
            right = std::min<int>(std::max(x1, x2), clip.x + clip.w - 1);
  const int top = std::max<int>(std::min(y1, y2), clip.y),
            bottom = std::min<int>(std::max(y1, y2), clip.y + clip.h - 1);
  const uint32_t mapped = SDL_MapRGBA(&f, uint8_t(color >> 24), uint8_t(color >> 16), uint8_t(color >> 8), 255);
  for (int y = top; y <= bottom && left <= right; ++y)
    FillPixels(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(destination->pixels) + y * destination->pitch) + left,
               right + 1 - left, mapped);
}

void DrawOutline(SDL_Surface* destination, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color) {
  MarkCorners(destination, x1, y1, x2, y2);
  rectangleColor(destination, x1, y1, x2, y2, color);
}

void DrawSegment(SDL_Surface* destination, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color) {
  MarkCorners(destination, x1, y1, x2, y2);
  lineColor(destination, x1, y1, x2, y2, color);
}
