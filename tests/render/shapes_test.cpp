// Boxes, outlines and lines, and the marks every drawing primitive leaves of what it
// draws over the picture's ground.
#include "render/shapes.h"

#include <SDL_gfxPrimitives.h>

#include <cstring>
#include <vector>

#include "core/state.h"
#include "front_fixture.h"
#include "render/text.h"

namespace {

// A ground whose every pixel differs from its neighbours.
void FillPattern(SDL_Surface* surface) {
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) row[x] = uint32_t((y * surface->w + x) * 2654435761u) & 0xFFFFFF;
  }
}

std::vector<uint32_t> Pixels(const SDL_Surface* surface) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
    pixels.insert(pixels.end(), row, row + surface->w);
  }
  return pixels;
}

}  // namespace

using ShapesTest = FrontTest;

// An opaque box is SDL_gfx's box, byte for byte: corners in either order, one pixel, one
// row or column, clipped at every edge of the screen or of a narrower clip, or wholly
// outside; a box that is not opaque is SDL_gfx's own.
TEST_F(ShapesTest, BoxesAreSdlGfxsBoxes) {
  SDL_Surface* screen = ScreenSurface;
  SDL_Surface* reference = SDL_CreateRGBSurface(0, screen->w, screen->h, 32, screen->format->Rmask,
                                                screen->format->Gmask, screen->format->Bmask, screen->format->Amask);
  ASSERT_NE(reference, nullptr);
  struct Case {
    int16_t x1, y1, x2, y2;
    SDL_Rect clip;  // w 0: the whole screen
  };
  // clang-format off
  const Case cases[] = {
      {100, 50, 124, 58, {}},     {124, 58, 100, 50, {}},    {300, 300, 300, 300, {}},
      {10, 20, 200, 20, {}},      {30, 5, 30, 400, {}},      {-20, -30, 40, 50, {}},
      {760, 580, 900, 700, {}},   {-100, -100, -1, -1, {}},  {800, 10, 900, 20, {}},
      {-32768, -32768, 32767, 32767, {}},
      {50, 50, 400, 300, {Sint16(60), Sint16(70), Uint16(100), Uint16(40)}},
      {50, 50, 55, 55, {Sint16(60), Sint16(70), Uint16(100), Uint16(40)}},
  };
  // clang-format on
  for (const Case& c : cases)
    for (const uint32_t color : {ColorWhite, PackColor(1, 128, 254, 255), ColorBlack, ColorShade}) {
      SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " colour " << color);
      FillPattern(screen);
      FillPattern(reference);
      for (SDL_Surface* s : {screen, reference}) SDL_SetClipRect(s, c.clip.w > 0 ? &c.clip : nullptr);
      DrawBox(screen, c.x1, c.y1, c.x2, c.y2, color);
      boxColor(reference, c.x1, c.y1, c.x2, c.y2, color);
      for (SDL_Surface* s : {screen, reference}) SDL_SetClipRect(s, nullptr);
      EXPECT_TRUE(Pixels(screen) == Pixels(reference));
    }
  SDL_FreeSurface(reference);
}

// While the ground is laid, every pixel a primitive changes on the picture, or on the
// panel that lies at its top-left corner, lies in the spans marked as drawn.
TEST_F(ShapesTest, EveryPrimitiveMarksWhatItDraws) {
  LayGround();
  ASSERT_TRUE(GroundLaid);
  Players[3].Name = "Three";
  // A sprite with a keyed corner, and a whole panel's image.
  static SDL_Surface* sprite = front::SolidSurface(30, 20, ColorOrange);
  static SDL_Surface* image = front::SolidSurface(161, 600, ColorOlive);
  pixelColor(sprite, 0, 0, ColorBlack);
  SDL_SetColorKey(sprite, SDL_SRCCOLORKEY, ReadPixel(sprite, 0, 0));
  const std::string longLine = std::string(1, '\3') + std::string(120, 'w');
  struct Case {
    const char* What;
    SDL_Surface* Surface;
    void (*Draw)(SDL_Surface* s);
  };
  // clang-format off
  const Case cases[] = {
      {"a box", ScreenSurface, [](SDL_Surface* s) { DrawBox(s, 300, 200, 250, 150, ColorYellow); }},
      {"an outline", ScreenSurface, [](SDL_Surface* s) { DrawOutline(s, 700, 20, 90, 500, ColorRed); }},
      {"a steep line", ScreenSurface, [](SDL_Surface* s) { DrawSegment(s, 400, 590, 390, 3, ColorCyan); }},
      {"a line off the screen", ScreenSurface, [](SDL_Surface* s) { DrawSegment(s, -50, 700, 850, -40, ColorWhite); }},
      {"a text on a box", ScreenSurface, [](SDL_Surface* s) { DrawText(s, 480, 250, "F1: how to play", AlignCenter, ColorWhite, ColorBlack); }},
      {"a text of full cells alone", ScreenSurface, [](SDL_Surface* s) { DrawText(s, 795, 4, "\xdb\xdb", AlignRight, ColorGrey, 0); }},
      {"a text past the edge", ScreenSurface, [](SDL_Surface* s) { DrawText(s, 780, 596, "cut", AlignLeft, ColorWhite, ColorBlue); }},
      {"a sprite", ScreenSurface, [](SDL_Surface* s) { BlitAt(s, -5, -7, sprite); }},
      {"the panel image", ScreenSurface, [](SDL_Surface* s) { BlitAt(s, 0, 0, image); }},
      {"a text on the panel", PanelSurface, [](SDL_Surface* s) { DrawText(s, 150, 407, "12", AlignCenter, ColorWhite, ColorBlack); }},
      {"a line on the panel", PanelSurface, [](SDL_Surface* s) { DrawSegment(s, 80, 380, 80, 400, ColorWhite); }},
      {"a sprite on the panel", PanelSurface, [](SDL_Surface* s) { BlitAt(s, 150, 201, sprite); }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::fill(std::begin(DrawnSpans), std::end(DrawnSpans), TSpan{});
    FillPattern(c.Surface);
    const std::vector<uint32_t> before = Pixels(c.Surface);
    c.Draw(c.Surface);
    const std::vector<uint32_t> after = Pixels(c.Surface);
    int changed = 0, unmarked = 0;
    for (int y = 0; y < c.Surface->h; ++y)
      for (int x = 0; x < c.Surface->w; ++x)
        if (before[size_t(y) * c.Surface->w + x] != after[size_t(y) * c.Surface->w + x]) {
          ++changed;
          unmarked += x < DrawnSpans[y].Left || x >= DrawnSpans[y].Right;
        }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(unmarked, 0);
  }
  // A chat line too long for one row goes on in a second, marked too.
  std::fill(std::begin(DrawnSpans), std::end(DrawnSpans), TSpan{});
  DrawChatLine(165, 570, longLine);
  EXPECT_LT(DrawnSpans[570].Left, DrawnSpans[570].Right);
  EXPECT_LT(DrawnSpans[588].Left, DrawnSpans[588].Right);
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(image);
}
