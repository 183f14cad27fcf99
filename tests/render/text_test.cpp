// Text boxes and alignment, message-list lines, blits and number texts.
#include "render/text.h"

#include <SDL_gfxPrimitives.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/palette.h"
#include "front_fixture.h"

using front::FillScreen;
using front::ScreenColor;

namespace {

constexpr uint32_t Backdrop = PackColor(10, 20, 30, 255);

// Glyphs are blended onto the screen, which may leave a channel one step off.
bool Near(uint32_t a, uint32_t b) {
  for (int shift = 8; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 2) return false;
  return true;
}

// The first and last position along row y (or column x) whose colour is (or, with
// equal false, is not) `color`; -1, -1 for none.
std::pair<int, int> Span(bool row, int at, uint32_t color, bool equal = true) {
  int first = -1, last = -1;
  const int length = row ? ScreenSurface->w : ScreenSurface->h;
  for (int i = 0; i < length; ++i)
    if (Near(row ? ScreenColor(i, at) : ScreenColor(at, i), color) == equal) {
      if (first < 0) first = i;
      last = i;
    }
  return {first, last};
}

std::pair<int, int> RowSpan(int y, uint32_t color, bool equal = true) { return Span(true, y, color, equal); }
std::pair<int, int> ColumnSpan(int x, uint32_t color, bool equal = true) { return Span(false, x, color, equal); }

bool AnyPixelNot(uint32_t color) {
  for (int y = 0; y < ScreenSurface->h; ++y)
    for (int x = 0; x < ScreenSurface->w; ++x)
      if (ScreenColor(x, y) != color) return true;
  return false;
}

// Contrast of two colours as the eye sees it: 1 for equal ones, 21 for black on white.
double Contrast(uint32_t a, uint32_t b) {
  auto luminance = [](uint32_t c) {
    double sum = 0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
      const double v = double((c >> (24 - 8 * i)) & 255) / 255;
      sum += weights[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

class TextTest : public FrontTest {};

TEST_F(TextTest, BoxesFollowTheAlignment) {
  struct Case {
    const char* text;
    uint8_t alignment;
    int16_t x;
    int left, right;  // inclusive box edges
  } cases[] = {
      {"LOADING...", AlignCenter, 400, 360, 440}, {"Energy", AlignRight, 270, 222, 270},
      {"abc", AlignLeft, 100, 100, 124},          {"abc", 7, 100, 100, 124},  // an unknown code aligns left
      {"ab", AlignCenter, 101, 93, 109},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FillScreen(Backdrop);
    DrawText(ScreenSurface, c.x, 50, c.text, c.alignment, ColorWhite, ColorBlue);
    // The row below the glyph cells holds nothing but the box.
    EXPECT_EQ(RowSpan(58, ColorBlue), std::make_pair(c.left, c.right));
    EXPECT_EQ(RowSpan(58, Backdrop, false), std::make_pair(c.left, c.right));
    EXPECT_EQ(ColumnSpan(c.left, Backdrop, false), std::make_pair(50, 58));
    EXPECT_EQ(ColumnSpan(c.right, Backdrop, false), std::make_pair(50, 58));
    EXPECT_EQ(RowSpan(49, Backdrop, false).first, -1);
    EXPECT_EQ(RowSpan(59, Backdrop, false).first, -1);
    // The glyphs are inside the box, in the text colour.
    auto white = RowSpan(51, ColorWhite);
    EXPECT_GE(white.first, c.left);
    EXPECT_LE(white.second, c.right);
    EXPECT_NE(white.first, -1);
  }
}

TEST_F(TextTest, ZeroBackgroundMeansNoBoxAndEmptyTextNothing) {
  FillScreen(Backdrop);
  DrawText(ScreenSurface, 400, 300, "LOADING...", AlignCenter, ColorWhite, 0);
  EXPECT_EQ(RowSpan(308, ColorBlack).first, -1);
  bool drawn = false;
  for (int y = 290; y < 320; ++y)
    for (int x = 300; x < 500; ++x)
      if (ScreenColor(x, y) != Backdrop) {
        ASSERT_TRUE(Near(ScreenColor(x, y), ColorWhite)) << x << "," << y;
        ASSERT_TRUE(x >= 360 && x < 440 && y >= 300 && y < 308) << x << "," << y;
        drawn = true;
      }
  EXPECT_TRUE(drawn) << "the text itself is drawn";

  FillScreen(Backdrop);
  DrawText(ScreenSurface, 100, 100, "", AlignLeft, ColorWhite, ColorBlack);
  EXPECT_FALSE(AnyPixelNot(Backdrop));
}

TEST_F(TextTest, ChatLinesFromNoSeatOrWithoutTextDrawNothing) {
  FillScreen(Backdrop);
  DrawChatLine(165, 580, "");
  DrawChatLine(165, 580, std::string(1, '\3'));          // the sender byte alone
  DrawChatLine(165, 560, std::string(1, '\15') + "xy");  // seat 13 does not exist
  DrawChatLine(165, 540, std::string(1, '\xff') + "xy");
  EXPECT_FALSE(AnyPixelNot(Backdrop));
}

// Every seat's line: its name on a tag of the seat's colour in letters that stand out
// from it (seat 6's dark blue too), then the text in white on black after a space.
TEST_F(TextTest, ChatLinesShowTheSendersNameOnATagOfItsColour) {
  for (uint8_t seat = 0; seat <= MaxSeat + 1; ++seat) {
    // One seat more: seat 2 again, before its machine has sent a name.
    const uint8_t p = seat <= MaxSeat ? seat : 2;
    Players[p].Name = seat <= MaxSeat ? "Kes" + std::to_string(seat) : "";
    const std::string tag = seat <= MaxSeat ? Players[p].Name : "2";
    const uint32_t color = Players[p].Color;
    SCOPED_TRACE(testing::Message() << "seat " << int(p) << " tagged " << tag);
    FillScreen(Backdrop);
    DrawChatLine(165, 300, std::string(1, char(p)) + "gg wp");

    // The letters of the name alone, drawn white on black, mark where the tag's letters are.
    SDL_Surface* glyphs = front::SolidSurface(800, 600, ColorBlack);
    DrawText(glyphs, 165, 300, tag, AlignLeft, ColorWhite, 0);
    const int tagEnd = 165 + 8 * int(tag.size());  // first column after the tag
    uint32_t letters = 0;
    for (int y = 300; y <= 308; ++y)
      for (int x = 165; x < tagEnd; ++x) {
        const bool glyph = front::ColorAt(glyphs, x, y) != ColorBlack;
        if (!glyph) {
          ASSERT_EQ(ScreenColor(x, y), color) << x << "," << y;
          continue;
        }
        if (letters == 0) letters = ScreenColor(x, y);
        ASSERT_TRUE(Near(ScreenColor(x, y), letters)) << x << "," << y;
      }
    SDL_FreeSurface(glyphs);
    EXPECT_GE(Contrast(letters, color), 3.0);

    // After the tag the text, as DrawText draws it on its own.
    SDL_Surface* text = front::SolidSurface(800, 600, Backdrop);
    DrawText(text, int16_t(tagEnd), 300, " gg wp", AlignLeft, ColorWhite, ColorBlack);
    for (int y = 295; y <= 312; ++y)
      for (int x = tagEnd; x < 800; ++x) ASSERT_EQ(ScreenColor(x, y), front::ColorAt(text, x, y)) << x << "," << y;
    SDL_FreeSurface(text);
    EXPECT_EQ(RowSpan(304, Backdrop, false), std::make_pair(165, tagEnd + 48));
  }
}

// A full line beside a long name goes past the screen's edge: the rest goes on the row
// below, under the text, and no character is lost.
TEST_F(TextTest, ALineTooLongBesideItsNameGoesOnInASecondRow) {
  Players[4].Name = "Kestrels";
  const std::string text(ChatLineLength, 'w');
  const std::string line = std::string(1, '\4') + text;
  EXPECT_EQ(ChatLineRows(165, line), 2);
  EXPECT_EQ(ChatLineRows(165, std::string(1, '\4') + "gg"), 1);
  EXPECT_EQ(ChatLineRows(165, "\xff" + text), 1);  // draws nothing, in one row
  FillScreen(Backdrop);
  DrawChatLine(165, 300, line);
  const int textX = 165 + 8 * 8, room = (800 - textX) / 8 - 1;
  SDL_Surface* expected = front::SolidSurface(800, 600, Backdrop);
  DrawText(expected, int16_t(textX), 300, " " + text.substr(0, size_t(room)), AlignLeft, ColorWhite, ColorBlack);
  DrawText(expected, int16_t(textX + 8), 310, text.substr(size_t(room)), AlignLeft, ColorWhite, ColorBlack);
  for (int y = 299; y <= 320; ++y)
    for (int x = textX; x < 800; ++x) ASSERT_EQ(ScreenColor(x, y), front::ColorAt(expected, x, y)) << x << "," << y;
  SDL_FreeSurface(expected);
}

TEST_F(TextTest, BlitPlacesTheCornerAndHonoursTheKey) {
  FillScreen(Backdrop);
  SDL_Surface* sprite = front::SolidSurface(4, 4, ColorRed);
  boxColor(sprite, 0, 0, 1, 3, ColorMagenta);
  SDL_SetColorKey(sprite, SDL_SRCCOLORKEY, ReadPixel(sprite, 0, 0));
  BlitAt(ScreenSurface, 10, 20, sprite);
  EXPECT_EQ(ScreenColor(10, 20), Backdrop);  // keyed half
  EXPECT_EQ(ScreenColor(12, 20), ColorRed);
  EXPECT_EQ(ScreenColor(13, 23), ColorRed);
  EXPECT_EQ(ScreenColor(14, 20), Backdrop);
  EXPECT_EQ(ScreenColor(12, 24), Backdrop);
  // Clipped at the screen's edge.
  BlitAt(ScreenSurface, -3, -3, sprite);
  EXPECT_EQ(ScreenColor(0, 0), ColorRed);
  EXPECT_EQ(ScreenColor(1, 1), Backdrop);
  SDL_FreeSurface(sprite);
}

// Text drawn from the measured glyphs is SDL_gfx's own, byte for byte, over a ground
// whose every pixel differs (SDL's blend of a glyph depends on what lies under it), over
// runs of a few pixels alike and over black, for every character, and clipped at
// the screen's and at a narrower clip's edges.
TEST_F(TextTest, MeasuredGlyphsDrawWhatSdlGfxDraws) {
  ASSERT_TRUE(MeasureGlyphs());
  std::string every;
  for (int c = 1; c < 256; ++c) every += char(c);
  struct Case {
    int16_t x, y;
    uint32_t color;
    SDL_Rect clip;   // w 0: the whole screen
    size_t run = 1;  // ground pixels alike side by side
  };
  const Case cases[] = {
      {0, 0, 0xFFFFFFFF, {}},
      {-3, 5, PackColor(255, 255, 0, 255), {}},
      {-2000, 40, 0x000000FF, {}},
      {700, 595, PackColor(1, 128, 254, 255), {}},
      {-4, 100, PackColor(200, 7, 90, 255), {Sint16(13), Sint16(102), Uint16(301), Uint16(5)}},
      {3, 200, PackColor(90, 200, 30, 255), {}, 3},
      {0, 300, PackColor(240, 20, 120, 255), {}, size_t(1) << 30},
  };
  const size_t bytes = size_t(ScreenSurface->pitch) * ScreenSurface->h;
  std::vector<uint8_t> ours(bytes);
  for (const Case& c : cases) {
    for (const bool measured : {true, false}) {
      auto* pixels = static_cast<uint32_t*>(ScreenSurface->pixels);
      for (size_t i = 0; i < bytes / 4; ++i) pixels[i] = uint32_t(i / c.run * 2654435761u) & 0xFFFFFF;
      SDL_SetClipRect(ScreenSurface, c.clip.w > 0 ? &c.clip : nullptr);
      if (measured)
        DrawText(ScreenSurface, c.x, c.y, every, AlignLeft, c.color, 0);
      else
        stringColor(ScreenSurface, c.x, c.y, every.c_str(), c.color);
      SDL_SetClipRect(ScreenSurface, nullptr);
      if (measured) std::memcpy(ours.data(), pixels, bytes);
    }
    EXPECT_EQ(std::memcmp(ours.data(), ScreenSurface->pixels, bytes), 0) << "at " << c.x << "," << c.y;
  }
}

TEST(NumberText, ShortestDecimalAtTheExtremes) {
  EXPECT_EQ(U8ToText(0), "0");
  EXPECT_EQ(U8ToText(255), "255");
  EXPECT_EQ(U8ToText(7), "7");
  EXPECT_EQ(U16ToText(0), "0");
  EXPECT_EQ(U16ToText(65535), "65535");
  EXPECT_EQ(U32ToText(0), "0");
  EXPECT_EQ(U32ToText(4294967295u), "4294967295");
  EXPECT_EQ(S16ToText(0), "0");
  EXPECT_EQ(S16ToText(-32768), "-32768");
  EXPECT_EQ(S16ToText(32767), "32767");
  EXPECT_EQ(S16ToText(-5), "-5");
}
