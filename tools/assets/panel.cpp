// The panel background and the three button images.
#include "panel.h"

#include "canvas.h"
#include "units.h"

#include <cmath>

namespace {

constexpr uint32_t ColorWell = Rgb(9, 11, 15);
constexpr uint32_t ColorLabel = Rgb(112, 124, 142);
enum : int { IconTick = 1, IconTank = 2, IconFactory = 3, IconTurel = 4, IconGenerator = 5 };

// A recessed dark field for text: shadow on the top and left, light on the bottom and right.
void Well(TCanvas& c, int x1, int y1, int x2, int y2) {
  FillBox(c, x1, y1, x2, y2, Rgb(60, 67, 80));
  FillBox(c, x1, y1, x2 - 1, y2 - 1, Rgb(4, 5, 8));
  FillBox(c, x1 + 1, y1 + 1, x2 - 1, y2 - 1, ColorWell);
}

// A raised plate with a bevel: light on the top and left, dark on the bottom and right.
void Plate(TCanvas& c, int x1, int y1, int x2, int y2, uint32_t top, uint32_t bottom) {
  FillBox(c, x1, y1, x2, y2, Rgb(12, 14, 18));
  FillBox(c, x1, y1, x2 - 1, y2 - 1, Mix(top, Rgb(255, 255, 255), 0.3));
  FillBoxGradient(c, x1 + 1, y1 + 1, x2 - 1, y2 - 1, top, bottom);
}

// A unit kind drawn small at (x, y) in final pixels, its see-through parts glowing.
void Icon(TCanvas& c, int kind, double x, double y, double size) {
  c.Window = ColorCharge;
  switch (kind) {
    case IconTick:
      SetFrame(c, x, y, 90, size / 31);
      DrawTick(c, 0);
      break;
    case IconTank:
      SetFrame(c, x, y, 90, size / 33);
      DrawTank(c, 0);
      break;
    case IconFactory:
      SetFrame(c, x, y, 0, size / 68);
      DrawFactory(c);
      break;
    case IconTurel:
      SetFrame(c, x, y, 0, size / 29);
      DrawTurel(c);
      break;
    case IconGenerator:
      SetFrame(c, x, y, 0, size / 44);
      DrawGenerator(c);
      break;
  }
}

// Darkens a box to a faint trace of what is drawn there (the build slot behind a hidden button).
void Fade(TCanvas& c, int x1, int y1, int x2, int y2, double keep) {
  for (int j = y1 * Supersample; j < (y2 + 1) * Supersample; j++)
    for (int i = x1 * Supersample; i < (x2 + 1) * Supersample; i++) {
      uint32_t p = ReadSubpixel(c, i, j);
      WriteSubpixel(c, i, j, Mix(ColorWell, Mix(p, Rgb(90, 96, 110), 0.6), keep));
    }
}

void Bolt(TCanvas& c, double x, double y, double s) {
  SetFrame(c, x, y, 0, s);
  TPoint bolt[6] = {{1.2, -5}, {-2.8, 0.8}, {-0.2, 0.8}, {-1.4, 5}, {2.8, -1}, {0.2, -1}};
  FillPolygonOutlined(c, bolt, 6, Rgb(255, 214, 60), 0.4, 0.5);
}

void Chevron(TCanvas& c, double x, double y, double w, double h, double thick, uint32_t colour) {
  SetFrame(c, x, y, 0, 1);
  TPoint v[6] = {{-w, h}, {0, 0}, {w, h}, {w, h + thick}, {0, thick}, {-w, h + thick}};
  FillPolygonOutlined(c, v, 6, colour, 0.3, 0.5);
}

// The four unit counts of a row (Factories, Turels, Ticks, Tanks), each icon left of its number.
void CountRow(TCanvas& c, int top, bool selected) {
  static constexpr int Kinds[4] = {IconFactory, IconTurel, IconTick, IconTank};
  for (int i = 0; i < 4; i++) {
    int x = 40 * i;
    Well(c, x + 18, top + 2, x + 38, top + 14);
    if (selected) {
      SetFrame(c, x + 10, top + 8, 0, 1);
      FillArc(c, 0, 0, 7.6, 8.5, 0, 360, Rgb(120, 255, 90), Rgb(70, 180, 60));
    }
    Icon(c, Kinds[i], x + 10, top + 8, selected ? 12.5 : 15);
  }
}

void Speaker(TCanvas& c, double x, double y) {
  SetFrame(c, x, y, 0, 1);
  TPoint body[6] = {{-7, -2.5}, {-4, -2.5}, {0, -6}, {0, 6}, {-4, 2.5}, {-7, 2.5}};
  FillPolygonOutlined(c, body, 6, ColorMetalLight, 0.3, 0.6);
  FillArc(c, 0, 0, 2.6, 3.6, -50, 50, ColorCharge, ColorCharge);
  FillArc(c, 0, 0, 5.0, 6.0, -50, 50, ColorCharge, ColorCharge);
}

void Mouse(TCanvas& c, double x, double y) {
  SetFrame(c, x, y, 0, 1);
  TPoint body[12];
  for (int i = 0; i < 12; i++) {
    double a = i * 3.14159265358979 / 6;
    body[i] = {std::cos(a) * 4.2, std::sin(a) * 6.2};
  }
  FillPolygonOutlined(c, body, 12, ColorMetalLight, 0.4, 0.6);
  DrawLine(c, -4, -1, 4, -1, 0.6, ColorMetalDark);
  DrawLine(c, 0, -6, 0, -1, 0.6, ColorMetalDark);
  for (int k = 0; k < 4; k++) {
    double a = k * 3.14159265358979 / 2, dx = std::cos(a), dy = std::sin(a), r = 11.5;
    TPoint arrow[3] = {
        {dx * (r + 3), dy * (r + 3)}, {dx * r - dy * 3, dy * r + dx * 3}, {dx * r + dy * 3, dy * r - dx * 3}};
    FillPolygon(c, arrow, 3, ColorCharge);
  }
}

void SpeedMark(TCanvas& c, double x, double y) {
  for (int k = 0; k < 3; k++) {
    SetFrame(c, x - 7 + 6 * k, y, 0, 1);
    TPoint v[6] = {{-2, -6}, {0, -6}, {4, 0}, {0, 6}, {-2, 6}, {2, 0}};
    FillPolygonOutlined(c, v, 6, Mix(ColorCharge, Rgb(255, 255, 255), 0.2 * k), 0.3, 0.5);
  }
}

void Cross(TCanvas& c, double x, double y, double size, uint32_t colour) {
  SetFrame(c, x, y, 45, size / 12);
  TPoint bar1[4] = {{-11, -2.6}, {11, -2.6}, {11, 2.6}, {-11, 2.6}};
  TPoint bar2[4] = {{-2.6, -11}, {2.6, -11}, {2.6, 11}, {-2.6, 11}};
  FillPolygonOutlined(c, bar1, 4, colour, 0.4, 1.0);
  FillPolygonOutlined(c, bar2, 4, colour, 0.4, 1.0);
  FillPolygonLit(c, bar1, 4, colour, 0.4);
}

}  // namespace

SDL_Surface* MakePanelImage() {
  TCanvas c = NewCanvas(PanelWidth, PanelHeight, 0);
  FillBoxGradient(c, 0, 0, 160, 599, Rgb(40, 45, 54), Rgb(26, 29, 36));
  FillBox(c, 160, 0, 160, 599, Rgb(70, 80, 96));

  // Minimap frame: the map itself covers (1, 1) to (159, 159).
  FillBox(c, 0, 0, 160, 160, Rgb(104, 118, 140));
  FillBox(c, 1, 1, 159, 159, Rgb(0, 0, 0));

  // Owned units by kind, then generators, energy and army.
  CountRow(c, 162, false);
  Icon(c, IconGenerator, 10, 190, 15);
  Well(c, 18, 183, 36, 197);
  Well(c, 37, 183, 98, 197);
  Bolt(c, 92, 190, 0.95);
  for (int k = 0; k < 3; k++) Chevron(c, 105, 184 + 4 * k, 4.2, 3.2, 1.6, Rgb(200, 212, 230));
  Well(c, 110, 183, 158, 197);

  // Build slots: the buttons cover them when they can be used; a faint trace shows what goes there.
  static constexpr int BuildKinds[4] = {IconFactory, IconTurel, IconTick, IconTank};
  for (int k = 0; k < 4; k++) {
    Well(c, 40 * k + 1, 201, 40 * k + 38, 238);
    Icon(c, BuildKinds[k], 40 * k + 20, 220, 28);
    Fade(c, 40 * k + 2, 202, 40 * k + 37, 237, 0.28);
  }

  // Upgrade: chevrons over the level, which is printed centred on x 20 at y 257.
  Plate(c, 1, 241, 38, 278, Rgb(62, 72, 88), Rgb(40, 46, 58));
  for (int k = 0; k < 2; k++) Chevron(c, 20, 243 + 5 * k, 7, 5, 2.2, Mix(ColorAmber, Rgb(255, 240, 160), 0.5 * k));
  Well(c, 8, 255, 32, 267);
  DrawLabel(c, 12, 269, "LV", ColorLabel);

  // The two cells between: the computer's level, engraved above the well where the
  // game prints it centred on x 80 at y 261.
  DrawLabel(c, 49, 246, "COMPUTER", Rgb(16, 18, 24));
  DrawLabel(c, 48, 245, "COMPUTER", Rgb(84, 96, 116));
  Well(c, 44, 257, 115, 271);

  // Cancel slot, under the cancel button while an order can be cancelled.
  Well(c, 121, 241, 158, 278);
  Cross(c, 140, 260, 20, Rgb(200, 60, 50));
  Fade(c, 122, 242, 157, 277, 0.28);

  // Time: "Time", minutes and seconds are printed at x 4, lines 285, 297 and 309.
  Well(c, 1, 281, 38, 318);
  DrawLabel(c, 30, 297, "m", ColorLabel);
  DrawLabel(c, 30, 309, "s", ColorLabel);

  // Options: volume (printed centred at (61, 301)), mouse scroll, scroll speed (centred at (145, 306)).
  Plate(c, 41, 281, 78, 318, Rgb(62, 72, 88), Rgb(40, 46, 58));
  Speaker(c, 62, 290);
  Well(c, 45, 299, 76, 310);
  Plate(c, 81, 281, 118, 318, Rgb(62, 72, 88), Rgb(40, 46, 58));
  Mouse(c, 100, 300);
  Plate(c, 121, 281, 158, 318, Rgb(62, 72, 88), Rgb(40, 46, 58));
  SpeedMark(c, 141, 293);
  Well(c, 129, 304, 157, 315);

  // The line where the button under the pointer is described.
  Well(c, 1, 322, 159, 338);

  // Lobby: name field, game type selector, port or address with the mode beside it.
  Well(c, 1, 341, 159, 358);
  Plate(c, 1, 361, 159, 378, Rgb(52, 60, 74), Rgb(36, 41, 51));
  for (int side = -1; side <= 1; side += 2) {
    SetFrame(c, side < 0 ? 6 : 155, 369.5, side < 0 ? 180 : 0, 1);
    TPoint arrow[3] = {{2.5, 0}, {-1.5, -3}, {-1.5, 3}};
    FillPolygon(c, arrow, 3, ColorLabel);
  }
  Well(c, 1, 381, 159, 398);

  // Seat list, rows of 20 from y 400: team, controller, name, level and army columns.
  Well(c, 1, 400, 159, 559);
  for (int row = 0; row < 8; row++) {
    int y = 401 + 20 * row;
    FillBox(c, 2, y, 158, y + 18, row % 2 ? Rgb(9, 11, 15) : Rgb(16, 19, 25));
  }
  FillBox(c, 20, 401, 20, 558, Rgb(34, 39, 48));
  FillBox(c, 40, 401, 40, 558, Rgb(34, 39, 48));

  // Start / Reset and Up / Connect.
  Plate(c, 1, 561, 79, 578, Rgb(58, 68, 84), Rgb(38, 44, 56));
  Plate(c, 81, 561, 159, 578, Rgb(58, 68, 84), Rgb(38, 44, 56));

  // Selected units by kind, on the bottom line; the ring says "selected".
  CountRow(c, 582, true);

  SDL_Surface* out = FinishOpaque(c);
  FreeCanvas(c);
  return out;
}

SDL_Surface* MakeButtonImage(int index) {
  int w = ButtonWidths[index], h = ButtonHeight;
  TCanvas c = NewCanvas(w, h, 0);
  if (index == 2) {
    Plate(c, 0, 0, w - 1, h - 1, Rgb(96, 52, 50), Rgb(58, 28, 28));
    Cross(c, w / 2.0, h / 2.0, 24, Rgb(255, 96, 80));
  } else {
    // Two faces, one for each cell, with the cell boundary between them.
    int split = index == 0 ? 40 : 39;
    Plate(c, 0, 0, split - 1, h - 1, Rgb(70, 84, 104), Rgb(40, 48, 62));
    Plate(c, split, 0, w - 1, h - 1, Rgb(70, 84, 104), Rgb(40, 48, 62));
    if (index == 0) {
      Icon(c, IconFactory, 20, 19.5, 34);
      Icon(c, IconTurel, 60, 19.5, 30);
    } else {
      Icon(c, IconTick, 19.5, 19.5, 31);
      Icon(c, IconTank, 59, 19.5, 32);
    }
  }
  SDL_Surface* out = FinishOpaque(c);
  FreeCanvas(c);
  return out;
}
