// Text and number drawing.
#include "render/text.h"

#include <SDL_gfxPrimitives.h>

#include "core/state.h"
#include "render/screen.h"

void BlitAt(SDL_Surface* destination, int16_t x, int16_t y, SDL_Surface* source) {
  if (!destination || !source) return;
  BlitRect->x = x;
  BlitRect->y = y;
  BlitRect->w = Uint16(source->w);
  BlitRect->h = Uint16(source->h);
  SDL_BlitSurface(source, nullptr, destination, BlitRect);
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
  if (background != 0) boxColor(destination, x, y, int16_t(x + width), int16_t(y + CharHeight), background);
  stringColor(destination, x, y, text.c_str(), color);
}

void DrawChatLine(int16_t x, int16_t y, const std::string& line) {
  uint8_t n = uint8_t(line.size());
  if (n <= 1 || n == 255) return;
  // The first byte names the sender; a line from a datagram may hold anything there.
  uint8_t sender = uint8_t(line[0]);
  if (sender > MaxSeat) return;
  stringColor(ScreenSurface, x, y, line.c_str() + 1, Players[sender].Color);
}

static std::string JoinedText;

const std::string& JoinText(std::string_view first, std::string_view second) {
  JoinedText.assign(first).append(second);
  return JoinedText;
}

std::string U8ToText(uint8_t value) { return std::to_string(unsigned(value)); }
std::string U16ToText(uint16_t value) { return std::to_string(unsigned(value)); }
std::string U32ToText(uint32_t value) { return std::to_string(value); }
std::string S16ToText(int16_t value) { return std::to_string(int(value)); }
