// Text and number drawing: whole-surface blits, aligned text in the 8 x 8 font of
// SDL_gfx with an optional box, message-list lines, and decimal number texts; each draw
// marks what it covers (MarkDrawn). The state used is the shared BlitRect of the window
// module, the one buffer that JoinText reuses, and the font's glyphs as this module
// measured them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

constexpr int16_t CharWidth = 8;
constexpr int16_t CharHeight = 8;

// Where x lies on the text; any other code aligns left.
constexpr uint8_t AlignLeft = 0;
constexpr uint8_t AlignCenter = 1;
constexpr uint8_t AlignRight = 2;

// The 8 x 8 glyphs of SDL_gfx's font, measured from SDL_gfx itself: bit x of row y of
// GlyphRows[c] set where character c has a pixel. Drawn from these with SDL's blend of
// an opaque glyph pixel, text is SDL_gfx's, pixel for pixel, on a surface of the layout
// they were checked on.
extern uint8_t GlyphRows[256][CharHeight];
extern bool GlyphsMeasured;
// Measures the glyphs and checks the blend on the screen's layout over many colours;
// false (and GlyphsMeasured false, so that text is drawn by SDL_gfx) when it differs.
bool MeasureGlyphs();

// Copies all of `source` with its top-left corner at (x, y); its colour key applies.
void BlitAt(SDL_Surface* destination, int16_t x, int16_t y, SDL_Surface* source);
// Draws `text` aligned on x with its top at y, over a box in `background` unless that
// is exactly 0. An empty text draws nothing, not even the box.
void DrawText(SDL_Surface* destination, int16_t x, int16_t y, const std::string& text, uint8_t alignment,
              uint32_t color, uint32_t background);
// Draws a message-list line (sender's seat byte first) on the screen: the sender's name
// on a tag of the seat's colour, then the text in white on black. A sender byte that
// is no seat draws nothing.
// A line too long for the screen beside its sender's name goes on in a second row,
// 10 pixels below; a line that draws nothing still takes a row.
void DrawChatLine(int16_t x, int16_t y, const std::string& line);
// The rows DrawChatLine takes for the line at x: 1 or 2.
uint8_t ChatLineRows(int16_t x, const std::string& line);

// The two texts joined, in one buffer that every call reuses, so that a label built
// from parts allocates nothing once the buffer has grown. Valid until the next call.
const std::string& JoinText(std::string_view first, std::string_view second);

// Shortest decimal forms. They fit the string's own buffer, so drawing numbers
// allocates nothing.
std::string U8ToText(uint8_t value);
std::string U16ToText(uint16_t value);
std::string U32ToText(uint32_t value);
std::string S16ToText(int16_t value);
