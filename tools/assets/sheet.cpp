// Lays the catalogue out on the contact sheet.
#include "sheet.h"

#include "canvas.h"
#include "catalog.h"
#include "panel.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <algorithm>
#include <cstring>

namespace {

// Flows the catalogue's bitmaps in rows onto one tall image, followed by a filled-in panel and a
// mock game scene. Layout runs twice over a TFlow: first without a sheet, only to find the height,
// then with a surface of that height to draw on. Both passes must therefore move X, Y and
// RowHeight identically, so the drawing depends on Sheet while the advances do not. The
// catalogue's images must already be made, since even the measuring pass reads their sizes.
constexpr int SheetWidth = 1400, Margin = 12, Gap = 8, LabelHeight = 12;
constexpr uint32_t ColorSheet = Rgb(128, 128, 128);
constexpr uint32_t ColorText = Rgb(16, 16, 16);
// Two seat colours: red (seat 1) and cyan (seat 5).
constexpr uint32_t SeatColours[2] = {Rgb(255, 0, 0), Rgb(0, 230, 230)};
// Seat colours for the scene.
constexpr uint32_t SceneSeats[6] = {Rgb(255, 0, 0),   Rgb(0, 230, 230),   Rgb(255, 255, 0),
                                    Rgb(128, 0, 255), Rgb(255, 255, 255), Rgb(120, 120, 120)};

// Matches the whole name exactly and gives null when there is none; callers then leave that
// picture out. The pointer refers into Bitmaps, so it is not to be freed.
const TBitmap* Find(const char* name) {
  for (const TBitmap& b : Bitmaps)
    if (std::strcmp(b.Name, name) == 0) return &b;
  return nullptr;
}

// Copies the bitmap at (x, y), each pixel as a scale x scale block, leaving out its key colour.
void Stamp(SDL_Surface* sheet, const TBitmap& b, int x, int y, int scale) {
  uint32_t key = KeyColour(b);
  for (int j = 0; j < b.Image->h; j++)
    for (int i = 0; i < b.Image->w; i++) {
      uint32_t p = GetPixel(b.Image, i, j);
      // Key is tested first because the key colour means nothing for KeyNone, where every pixel
      // has to be copied.
      if (b.Key != KeyNone && p == key) continue;
      for (int v = 0; v < scale; v++)
        for (int u = 0; u < scale; u++) {
          int px = x + i * scale + u, py = y + j * scale + v;
          const SDL_Rect& clip = sheet->clip_rect;
          // Testing each target pixel against the clip rectangle lets a sprite or ground tile hang
          // over an edge; Scene relies on this to trim its picture.
          if (px >= clip.x && py >= clip.y && px < clip.x + clip.w && py < clip.y + clip.h) PutPixel(sheet, px, py, p);
        }
    }
}

// The bitmap as the game draws it: its disc in the seat colour, the sprite centred on top.
void StampOnDisc(SDL_Surface* sheet, const TBitmap& b, int x, int y, int scale, uint32_t seat) {
  if (b.Disc > 0) {
    // The middle of the enlarged middle pixel: a width of 31 at scale 3 gives 15 * 3 + 1 = 46. The
    // same offset serves both axes, so a bitmap with a disc is taken to be square.
    int centre = (b.Image->w / 2) * scale + scale / 2;
    filledCircleColor(sheet, Sint16(x + centre), Sint16(y + centre), Sint16(b.Disc * scale), seat);
  }
  Stamp(sheet, b, x, y, scale);
}

// A left-to-right flow of blocks that wraps at the sheet's width. With no sheet it only measures.
struct TFlow {
  SDL_Surface* Sheet;
  // X and Y are the top left corner of the next block; RowHeight is the tallest block so far in
  // the current row, which NewRow needs to step past it.
  int X, Y, RowHeight;
};

void NewRow(TFlow& f) {
  f.Y += f.RowHeight + Gap;
  f.X = Margin;
  f.RowHeight = 0;
}

void Heading(TFlow& f, const char* text) {
  // A heading right after NewRow finds X at the margin and starts no second row, which would only
  // add an empty gap.
  if (f.X > Margin) NewRow(f);
  if (f.Sheet) stringColor(f.Sheet, Sint16(f.X), Sint16(f.Y + 4), text, ColorText);
  f.Y += 18;
}

// One bitmap: its name above, then at 1x and 3x (over both seat colours when it has a disc).
void Block(TFlow& f, const TBitmap* bitmap, int largest) {
  if (!bitmap) return;
  const TBitmap& b = *bitmap;
  int colours = b.Disc > 0 ? 2 : 1, w = 0;
  // Scales go 1, 3, so largest is 1 or 3. A 31-pixel bitmap with a disc at largest 3 takes 2 * (31
  // + 8) + 2 * (93 + 8) = 280 pixels, including a gap after the last copy. The drawing loop below
  // must step the same way.
  for (int scale = 1; scale <= largest; scale += 2) w += colours * (b.Image->w * scale + Gap);
  int h = LabelHeight + b.Image->h * largest;
  if (f.X + w > SheetWidth - Margin) NewRow(f);
  if (f.Sheet) {
    stringColor(f.Sheet, Sint16(f.X), Sint16(f.Y), b.Name, ColorText);
    int x = f.X;
    for (int scale = 1; scale <= largest; scale += 2)
      for (int k = 0; k < colours; k++) {
        StampOnDisc(f.Sheet, b, x, f.Y + LabelHeight, scale, SeatColours[k]);
        x += b.Image->w * scale + Gap;
      }
  }
  f.X += w + Gap * 2;
  f.RowHeight = std::max(f.RowHeight, h);
}

// Every bitmap named prefix followed by a digit.
void Family(TFlow& f, const char* prefix, int largest) {
  size_t n = std::strlen(prefix);
  for (const TBitmap& b : Bitmaps)
    if (std::strncmp(b.Name, prefix, n) == 0 && b.Name[n] >= '0' && b.Name[n] <= '9') Block(f, &b, largest);
}

// Sample texts at the places the panel code prints them, so the frame can be judged filled.
void FillPanel(SDL_Surface* s, int x, int y) {
  struct TSample {
    // Offsets from the panel's top left corner, not sheet positions.
    int X, Y;
    const char* Text;
    uint32_t Colour;
  };
  // clang-format off
  static constexpr TSample Samples[] = {
      {20, 166, "2", 0xFFFFFFFF},          {60, 166, "4", 0xFFFFFFFF},      {100, 166, "17", 0xFFFFFFFF},
      {140, 166, "9", 0xFFFFFFFF},         {20, 186, "6", 0x808080FF},      {38, 186, "12450", 0xFFFFFFFF},
      {112, 186, "28/60", 0xFFFFFFFF},     {16, 257, "3", 0xFFFFFFFF},      {4, 285, "Time", 0xFFFFFFFF},
      {4, 297, "12", 0xFFFFFFFF},          {4, 309, "40", 0xFFFFFFFF},      {53, 301, "32", 0xFFFFFFFF},
      {137, 306, "30", 0xFFFFFFFF},        {5, 327, "[e] 50", 0x00E6E6FF},  {85, 327, "Tick", 0xFFFFFFFF},
      {5, 346, "Name: Kes", 0xFFFFFFFF},   {12, 366, "Game type: single", 0xFFFFFFFF},
      {100, 386, "Melee", 0xFFFFFFFF},     {6, 407, "1", 0xFF0000FF},       {26, 407, "P", 0xFFFFFFFF},
      {44, 407, "Kes", 0xFFFFFFFF},        {126, 407, "3", 0xFFFFFFFF},     {142, 407, "28", 0xFFFFFFFF},
      {6, 427, "2", 0xFF8000FF},           {26, 427, "C", 0xFFFFFFFF},      {44, 427, "AI", 0xFFFFFFFF},
      {126, 427, "2", 0xFFFFFFFF},         {142, 427, "19", 0xFFFFFFFF},    {100, 566, "Reset", 0xFFFFFFFF},
      {20, 586, "1", 0xFFFFFFFF},          {60, 586, "0", 0xFFFFFFFF},      {100, 586, "5", 0xFFFFFFFF},
      {140, 586, "3", 0xFFFFFFFF},
  };
  // clang-format on
  for (const TSample& t : Samples) stringColor(s, Sint16(x + t.X), Sint16(y + t.Y), t.Text, t.Colour);
  // Light green outlines around the mouse scroll plate and around the Tick half of the middle
  // button image.
  rectangleColor(s, Sint16(x + 82), Sint16(y + 282), Sint16(x + 118), Sint16(y + 318), 0x80FF40FF);
  rectangleColor(s, Sint16(x + 82), Sint16(y + 202), Sint16(x + 118), Sint16(y + 238), 0x80FF40FF);
}

void PanelViews(TFlow& f) {
  const TBitmap* panel = Find("panel");
  const TBitmap* buttons[3] = {Find("b0"), Find("b1"), Find("b2")};
  static constexpr int Places[3][2] = {{0, 201}, {81, 201}, {121, 241}};
  // Two panels with three gaps between them: 2 * 161 + 24 = 346.
  int w = PanelWidth * 2 + Gap * 3;
  if (f.X + w > SheetWidth - Margin) NewRow(f);
  // Without a panel bitmap nothing is drawn, but the space is still reserved below, so the two
  // passes agree.
  if (f.Sheet && panel) {
    stringColor(f.Sheet, Sint16(f.X), Sint16(f.Y), "panel / in play", ColorText);
    Stamp(f.Sheet, *panel, f.X, f.Y + LabelHeight, 1);
    int x = f.X + PanelWidth + Gap * 3, y = f.Y + LabelHeight;
    Stamp(f.Sheet, *panel, x, y, 1);
    for (int i = 0; i < 3; i++)
      if (buttons[i]) Stamp(f.Sheet, *buttons[i], x + Places[i][0], y + Places[i][1], 1);
    FillPanel(f.Sheet, x, y);
  }
  f.X += w + Gap * 2;
  f.RowHeight = std::max(f.RowHeight, LabelHeight + PanelHeight);
}

// A piece of the world: ground, units of several seats, a flash, blasts and a producing Factory.
void Scene(TFlow& f) {
  constexpr int W = 640, H = 600;
  if (f.X + W > SheetWidth - Margin) NewRow(f);
  const TBitmap* ground = Find("back");
  if (f.Sheet && ground) {
    int x0 = f.X, y0 = f.Y + LabelHeight;
    stringColor(f.Sheet, Sint16(x0), Sint16(f.Y), "in play (world view)", ColorText);
    // Set after the caption is drawn, because the caption lies above this rectangle and would be
    // clipped away.
    SDL_Rect clip = {Sint16(x0), Sint16(y0), Uint16(W), Uint16(H)};
    SDL_SetClipRect(f.Sheet, &clip);
    for (int ty = 0; ty < H; ty += ground->Image->h)
      for (int tx = 0; tx < W; tx += ground->Image->w) Stamp(f.Sheet, *ground, x0 + tx, y0 + ty, 1);
    struct TPut {
      const char* Name;
      // X and Y are the unit's centre within the scene; Seat is an index into SceneSeats, so 0 to
      // 5.
      int X, Y, Seat;
    };
    // clang-format off
    static constexpr TPut Puts[] = {
        {"factory", 120, 110, 0}, {"factory", 470, 430, 1}, {"mnrl", 330, 120, 5},   {"mnrl", 260, 300, 2},
        {"turel", 210, 60, 0},    {"turel", 540, 330, 1},   {"tank0_0", 200, 170, 0}, {"tank1_1", 240, 200, 0},
        {"tank0_2", 160, 220, 0}, {"tank0_3", 410, 390, 1}, {"tank1_0", 380, 350, 1}, {"tick0_0", 300, 190, 0},
        {"tick1_1", 330, 200, 0}, {"tick0_2", 350, 260, 2}, {"tick0_4", 390, 250, 3}, {"tick1_5", 420, 300, 1},
        {"tick0_6", 445, 270, 4}, {"tick0_7", 500, 220, 1}, {"tick0_3", 560, 500, 3}, {"tank0_1", 580, 200, 4},
        {"tick0_4", 100, 420, 2}, {"tank0_2", 140, 470, 3}, {"tick0_0", 220, 520, 4}, {"tank1_3", 300, 480, 2},
    };
    // clang-format on
    for (const TPut& p : Puts) {
      const TBitmap* b = Find(p.Name);
      if (!b) continue;
      int half = b->Image->w / 2;
      // The disc goes first so that the seat's colour shows through the sprite's transparent
      // pixels.
      filledCircleColor(f.Sheet, Sint16(x0 + p.X), Sint16(y0 + p.Y), Sint16(b->Disc), SceneSeats[p.Seat]);
      Stamp(f.Sheet, *b, x0 + p.X - half, y0 + p.Y - half, 1);
    }
    // The first Factory is producing a Tick, with its countdown; one Tick has just spawned.
    if (const TBitmap* icon = Find("icou1")) Stamp(f.Sheet, *icon, x0 + 120 - 25, y0 + 110 - 25, 1);
    stringColor(f.Sheet, Sint16(x0 + 125 - 4), Sint16(y0 + 110 - 22), "7", 0xFFFFFFFF);
    // The flash sits on the Tick placed at (445, 270) and the large blast on the second Factory.
    // Their offsets are fixed rather than taken from the image width, so they must follow any
    // change in those bitmaps' sizes.
    if (const TBitmap* flash = Find("ef2")) Stamp(f.Sheet, *flash, x0 + 445 - 20, y0 + 270 - 20, 1);
    if (const TBitmap* big = Find("efb1")) Stamp(f.Sheet, *big, x0 + 470 - 45, y0 + 430 - 45, 1);
    static constexpr int Blasts[3][3] = {{5, 520, 120}, {3, 600, 420}, {1, 80, 300}};
    for (const auto& bl : Blasts) {
      char name[8] = "fab0";
      // Replaces the digit, so 5 gives "fab5"; only blast numbers 0 to 9 fit this scheme.
      name[3] = char('0' + bl[0]);
      if (const TBitmap* b = Find(name)) {
        int half = b->Image->w / 2;
        Stamp(f.Sheet, *b, x0 + bl[1] - half, y0 + bl[2] - half, 1);
      }
    }
    // Joins the Tank at (410, 390) to the Tick at (330, 200), and the circle rings the Tank at
    // (200, 170); moving those entries in Puts means moving these too.
    lineColor(f.Sheet, Sint16(x0 + 410), Sint16(y0 + 390), Sint16(x0 + 330), Sint16(y0 + 200), 0x00E6E6FF);
    circleColor(f.Sheet, Sint16(x0 + 200), Sint16(y0 + 170), 20, 0xFF0000FF);
    if (const TBitmap* cursor = Find("cursor")) Stamp(f.Sheet, *cursor, x0 + 250, y0 + 330, 1);
    // Null restores the full surface; otherwise the returned sheet would keep the scene's clip for
    // later drawing.
    SDL_SetClipRect(f.Sheet, nullptr);
  }
  f.X += W + Gap * 2;
  f.RowHeight = std::max(f.RowHeight, LabelHeight + H);
}

void Layout(TFlow& f) {
  Heading(f, "Ticks: frame 0 walking, frame 1 striking; direction d faces d x 45 degrees from east");
  Family(f, "tick", 3);
  Heading(f, "Tanks, Turel, Factory, generator");
  Family(f, "tank", 3);
  Block(f, Find("turel"), 3);
  Block(f, Find("factory"), 3);
  Block(f, Find("mnrl"), 3);
  Heading(f, "Flashes, blasts, icons, pointer, buttons, ground");
  Family(f, "efb", 1);
  Family(f, "ef", 3);
  Family(f, "fab", 3);
  Family(f, "icou", 3);
  Block(f, Find("cursor"), 3);
  Family(f, "b", 3);
  Block(f, Find("back"), 3);
  Heading(f, "Panel and world");
  PanelViews(f);
  Scene(f);
  // Closes the last row so that its height is counted in Y, which the measuring pass uses for the
  // height of the sheet.
  NewRow(f);
}

}  // namespace

SDL_Surface* MakeContactSheet() {
  TFlow measure = {nullptr, Margin, Margin, 0};
  Layout(measure);
  SDL_Surface* sheet = NewSurface(SheetWidth, measure.Y + Margin);
  if (!sheet) return nullptr;
  // SDL_FillRect takes a pixel in the surface's format, while the colour constants carry alpha in
  // the low byte. The shift drops it and leaves 0x808080, which reads the same in RGB or BGR
  // order.
  SDL_FillRect(sheet, nullptr, ColorSheet >> 8);
  TFlow draw = {sheet, Margin, Margin, 0};
  Layout(draw);
  return sheet;
}
