// Text and number drawing.
#include "render/text.h"

#include <SDL_gfxPrimitives.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/state.h"
#include "render/screen.h"
#include "render/shapes.h"

void BlitAt(SDL_Surface* destination, int16_t x, int16_t y, SDL_Surface* source) {
  if (!destination || !source) return;
  MarkBlit(destination, x, y, source);
  BlitRect->x = x;
  BlitRect->y = y;
  BlitRect->w = Uint16(source->w);
  BlitRect->h = Uint16(source->h);
  if (!CopiesPlainly(destination, source)) {
    SDL_BlitSurface(source, nullptr, destination, BlitRect);
    return;
  }
  // Rows of memcpy give the bytes SDL's blit gives, at a fraction of its cost here.
  // The clipping is SDL's, and so is what it leaves in BlitRect.
  const SDL_Rect& clip = destination->clip_rect;
  int w = source->w, h = source->h, sx = 0, sy = 0, dx = x, dy = y;
  if (clip.x > dx) w -= clip.x - dx, sx += clip.x - dx, dx = clip.x;
  if (dx + w > clip.x + clip.w) w = clip.x + clip.w - dx;
  if (clip.y > dy) h -= clip.y - dy, sy += clip.y - dy, dy = clip.y;
  if (dy + h > clip.y + clip.h) h = clip.y + clip.h - dy;
  BlitRect->x = Sint16(dx), BlitRect->y = Sint16(dy);
  if (w <= 0 || h <= 0) {
    BlitRect->w = BlitRect->h = 0;
    return;
  }
  BlitRect->w = Uint16(w), BlitRect->h = Uint16(h);
  const int bytes = source->format->BytesPerPixel;
  const uint8_t* from = static_cast<const uint8_t*>(source->pixels) + sy * source->pitch + sx * bytes;
  uint8_t* to = static_cast<uint8_t*>(destination->pixels) + dy * destination->pitch + dx * bytes;
  for (int row = 0; row < h; ++row, from += source->pitch, to += destination->pitch)
    std::memcpy(to, from, size_t(w) * bytes);
}

uint8_t GlyphRows[256][CharHeight];
bool GlyphsMeasured = false;

namespace {

uint32_t GlyphRmask, GlyphGmask, GlyphBmask;  // the layout the glyphs were checked on

// What SDL's blit of an opaque glyph pixel of channel value s makes of the value d
// under it: its alpha blend at 255, in unsigned 32-bit arithmetic, whose wrap below
// zero spills into the neighbouring bytes once the channels are put together again.
uint32_t GlyphBlend(uint32_t s, uint32_t d) { return (((s - d) * 255u + 255u) >> 8) + d; }

// A glyph pixel of `color` (0xRRGGBBAA) over the pixel `under`, on a layout of whole bytes.
uint32_t GlyphPixel(const SDL_PixelFormat& f, uint32_t color, uint32_t under) {
  const uint32_t r = GlyphBlend(color >> 24, (under & f.Rmask) >> f.Rshift);
  const uint32_t g = GlyphBlend((color >> 16) & 0xFF, (under & f.Gmask) >> f.Gshift);
  const uint32_t b = GlyphBlend((color >> 8) & 0xFF, (under & f.Bmask) >> f.Bshift);
  return r << f.Rshift | g << f.Gshift | b << f.Bshift;
}

// 32-bit pixels of three whole bytes and no alpha, nothing to lock, the layout checked.
bool GlyphSurface(const SDL_Surface* surface) {
  const SDL_PixelFormat& f = *surface->format;
  return GlyphsMeasured && f.BytesPerPixel == 4 && f.Amask == 0 && f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0 &&
         f.Rmask == GlyphRmask && f.Gmask == GlyphGmask && f.Bmask == GlyphBmask && !SDL_MUSTLOCK(surface);
}

// stringColor for an opaque colour on such a surface: each character 8 pixels on from
// the last, up to the first zero byte, clipped pixel by pixel as SDL's blit clips.
void DrawGlyphs(SDL_Surface* destination, int x, int y, const char* text, uint32_t color) {
  const SDL_Rect& clip = destination->clip_rect;
  const SDL_PixelFormat& f = *destination->format;
  const int top = std::max(y, int(clip.y)), bottom = std::min(y + CharHeight, clip.y + clip.h);
  // Text mostly lies on one ground, its box or the fog's black: the glyph pixel over the
  // last ground met is kept.
  uint32_t under = 0, over = GlyphPixel(f, color, 0);
  for (; *text != 0; ++text, x += CharWidth) {
    const uint8_t* glyph = GlyphRows[uint8_t(*text)];
    const int left = std::max(x, int(clip.x)), right = std::min(x + CharWidth, clip.x + clip.w);
    if (left >= right) continue;
    const unsigned inside = (0xFFu >> (CharWidth - (right - x))) & (0xFFu << (left - x));  // the columns in the clip
    for (int py = top; py < bottom; ++py) {
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(destination->pixels) + py * destination->pitch);
      for (unsigned bits = glyph[py - y] & inside; bits != 0; bits &= bits - 1) {
        uint32_t& p = row[x + std::countr_zero(bits)];
        if (p != under) under = p, over = GlyphPixel(f, color, p);
        p = over;
      }
    }
  }
}

}  // namespace

bool MeasureGlyphs() {
  GlyphsMeasured = false;
  if (!ScreenSurface) return false;
  const SDL_PixelFormat& screen = *ScreenSurface->format;
  SDL_Surface* scratch =
      SDL_CreateRGBSurface(SDL_SWSURFACE, CharWidth, CharHeight, 32, screen.Rmask, screen.Gmask, screen.Bmask, 0);
  if (!scratch) return false;
  const auto pixel = [scratch](int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(scratch->pixels) + y * scratch->pitch)[x];
  };
  int fullest = 0, most = -1;  // the glyph with the most pixels checks the blend
  for (int c = 0; c < 256; ++c) {
    SDL_FillRect(scratch, nullptr, 0);
    characterColor(scratch, 0, 0, char(c), 0xFFFFFFFF);
    int count = 0;
    for (int y = 0; y < CharHeight; ++y) {
      GlyphRows[c][y] = 0;
      for (int x = 0; x < CharWidth; ++x)
        if (pixel(x, y) != 0) GlyphRows[c][y] = uint8_t(GlyphRows[c][y] | 1u << x), ++count;
    }
    if (count > most) most = count, fullest = c;
  }
  // Colours and grounds from a plain generator, the extremes among them.
  bool same = true;
  uint32_t seed = 1;
  for (int i = 0; i < 2048 && same; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const uint32_t color = (i < 4 ? (i & 1 ? 0xFFFFFF00u : 0u) : seed & 0xFFFFFF00u) | 0xFF;
    seed = seed * 1664525u + 1013904223u;
    const uint32_t ground = (i < 4 ? (i & 2 ? 0xFFFFFFu : 0u) : seed >> 8) &
                            (screen.Rmask | screen.Gmask | screen.Bmask);
    SDL_FillRect(scratch, nullptr, ground);
    characterColor(scratch, 0, 0, char(fullest), color);
    for (int y = 0; y < CharHeight; ++y)
      for (int x = 0; x < CharWidth; ++x)
        same = same &&
               pixel(x, y) == (GlyphRows[fullest][y] >> x & 1 ? GlyphPixel(*scratch->format, color, ground) : ground);
  }
  SDL_FreeSurface(scratch);
  GlyphRmask = screen.Rmask, GlyphGmask = screen.Gmask, GlyphBmask = screen.Bmask;
  GlyphsMeasured = same && most > 0;
  return GlyphsMeasured;
}

void DrawText(SDL_Surface* destination, int16_t x, int16_t y, const std::string& text, uint8_t alignment,
              uint32_t color, uint32_t background) {
  int16_t n = int16_t(text.size());
  if (n <= 0) return;
  int width = n * CharWidth;
  if (alignment == AlignCenter)
    x = int16_t(x - width / 2);
  else if (alignment == AlignRight)
    x = int16_t(x - width);
  // SDL_gfx boxes include both corners: one pixel wider and taller than the cells.
  if (background != 0) DrawBox(destination, x, y, int16_t(x + width), int16_t(y + CharHeight), background);
  MarkDrawn(destination, x, y, x + width, y + CharHeight);
  if ((color & 0xFF) == 0xFF && GlyphSurface(destination))
    DrawGlyphs(destination, x, y, text.c_str(), color);
  else
    stringColor(destination, x, y, text.c_str(), color);
}

namespace {

// Black or white, whichever reads better on `background`.
uint32_t TagLetterColor(uint32_t background) {
  const uint32_t r = background >> 24, g = (background >> 16) & 255, b = (background >> 8) & 255;
  // Perceived brightness: red, blue and violet take white letters, the light colours black.
  return (299 * r + 587 * g + 114 * b) / 1000 < 100 ? ColorWhite : ColorBlack;
}

// The sender of a message-list line, or nullptr for a line that draws nothing. The first
// byte names the sender; a line from a datagram may hold anything there.
const TPlayer* ChatSender(const std::string& line) {
  if (line.size() <= 1 || line.size() >= 255 || uint8_t(line[0]) > MaxSeat) return nullptr;
  return &Players[uint8_t(line[0])];
}

// A seat whose machine has not sent its name yet is tagged with its number.
std::string ChatTag(const std::string& line) {
  const TPlayer& P = Players[uint8_t(line[0])];
  return P.Name.empty() ? U8ToText(uint8_t(line[0])) : P.Name;
}

// Cells from x to the screen's right edge.
size_t CellsFrom(int16_t x) { return x < 800 ? size_t((800 - x) / CharWidth) : 0; }

}  // namespace

uint8_t ChatLineRows(int16_t x, const std::string& line) {
  if (!ChatSender(line)) return 1;
  return ChatTag(line).size() + line.size() > CellsFrom(x) ? 2 : 1;  // the tag, a space, the text
}

void DrawChatLine(int16_t x, int16_t y, const std::string& line) {
  const TPlayer* P = ChatSender(line);
  if (!P) return;
  // The sender's name on a tag of the seat's colour, which reads whatever the colour,
  // then the text in white on black, which reads over any ground. What the tag pushes
  // past the screen's edge goes on the row below, under the text.
  const std::string tag = ChatTag(line);
  const int16_t textX = int16_t(x + CharWidth * int16_t(tag.size()));
  const std::string_view text = std::string_view(line).substr(1);
  const size_t room = CellsFrom(textX) > 0 ? CellsFrom(textX) - 1 : 0;  // after the space
  DrawText(ScreenSurface, x, y, tag, AlignLeft, TagLetterColor(P->Color), P->Color);
  DrawText(ScreenSurface, textX, y, JoinText(" ", text.substr(0, room)), AlignLeft, ColorWhite, ColorBlack);
  if (text.size() > room)
    DrawText(ScreenSurface, int16_t(textX + CharWidth), int16_t(y + 10), JoinText(text.substr(room), ""), AlignLeft,
             ColorWhite, ColorBlack);
}

namespace {

std::string JoinedText;

}  // namespace

const std::string& JoinText(std::string_view first, std::string_view second) {
  JoinedText.assign(first).append(second);
  return JoinedText;
}

std::string U8ToText(uint8_t value) { return std::to_string(unsigned(value)); }
std::string U16ToText(uint16_t value) { return std::to_string(unsigned(value)); }
std::string U32ToText(uint32_t value) { return std::to_string(value); }
std::string S16ToText(int16_t value) { return std::to_string(int(value)); }
