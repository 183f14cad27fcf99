// The unit bodies; all measures are local pixels from the unit's centre.
#include "units.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

void Ellipse(TPoint* p, int n, double x, double y, double rx, double ry) {
  for (int i = 0; i < n; i++) p[i] = {x + rx * std::cos(2 * Pi * i / n), y + ry * std::sin(2 * Pi * i / n)};
}

// A regular polygon of n corners, the first at angle start (degrees).
void Regular(TPoint* p, int n, double r, double start) {
  for (int i = 0; i < n; i++) {
    double a = (start + 360.0 * i / n) * Pi / 180;
    p[i] = {r * std::cos(a), r * std::sin(a)};
  }
}

// A metal strut: dark casing with a lighter core.
void Strut(TCanvas& c, double x1, double y1, double x2, double y2, double width, uint32_t colour) {
  DrawLine(c, x1, y1, x2, y2, width + 1.2, ColorEdge);
  DrawLine(c, x1, y1, x2, y2, width, colour);
}

// A small light: dark socket, glowing dome.
void Lamp(TCanvas& c, double x, double y, double r, uint32_t colour) {
  FillCircle(c, x, y, r + 0.6, ColorEdge);
  FillDome(c, x, y, r, colour, 0.6);
}

void TickLeg(TCanvas& c, int side, int k, bool strike) {
  static constexpr double HipX[3] = {2.4, 0.2, -2.5};
  double hx = HipX[k], s = side;
  // One tripod (front and back of one side, middle of the other) is set forward.
  // Every foot stays within 14 pixels of the centre, so no facing reaches the image's edge.
  bool lead = (k == 1) == (side > 0);
  double shift = lead ? 1.3 : -1.3;
  double kx, ky, fx, fy;
  if (k == 0) {
    kx = hx + 1.8 + shift * 0.5, ky = 8.8, fx = hx + 4.4 + shift * 0.8, fy = 11.6;
  } else if (k == 1) {
    kx = hx + 0.5 + shift * 0.5, ky = 9.2, fx = hx + shift, fy = 13;
  } else {
    kx = hx - 2.5 + shift * 0.5, ky = 8, fx = hx - 5 + shift, fy = 10.5;
  }
  if (strike && k == 0) kx = hx + 3.6, ky = 9.0, fx = hx + 7.4, fy = 8.8;
  Strut(c, hx, s * 3, kx, s * ky, 1.5, ColorMetal);
  Strut(c, kx, s * ky, fx, s * fy, 1.2, ColorMetalLight);
  FillCircle(c, kx, s * ky, 1.0, ColorMetalDark);
  FillCircle(c, fx, s * fy, 0.9, ColorEdge);
}

void Mandible(TCanvas& c, int side, bool strike) {
  double s = side;
  TPoint closed[7] = {{8.6, s * 2.0},  {11.0, s * 4.4}, {13.2, s * 4.1}, {14.3, s * 2.2},
                      {13.2, s * 2.6}, {11.4, s * 2.4}, {9.6, s * 1.0}};
  TPoint open[7] = {{8.6, s * 2.2},  {10.6, s * 5.4}, {12.9, s * 5.4}, {14.1, s * 3.9},
                    {12.8, s * 3.9}, {11.0, s * 3.2}, {9.6, s * 1.2}};
  const TPoint* p = strike ? open : closed;
  FillPolygonOutlined(c, p, 7, Rgb(176, 184, 198), 0.5, 0.7);
  FillCircle(c, p[3].X - 0.6, p[3].Y * 0.96, 0.75, ColorAmber);
}

// One tread: dark belt with cross links; phase shifts the links by half a link.
void Tread(TCanvas& c, double side, int phase) {
  double s = side;
  TPoint belt[6] = {{-11.6, s * 7.4}, {11.6, s * 7.4},  {11.6, s * 10.0},
                    {9.4, s * 12.2},  {-9.4, s * 12.2}, {-11.6, s * 10.0}};
  FillPolygonOutlined(c, belt, 6, ColorTread, 0.2, 0.8);
  constexpr double Pitch = 2.4;
  for (double x = -10.2 + phase * Pitch / 2; x <= 10.3; x += Pitch) {
    double reach = std::fabs(x) > 9 ? 1.2 : 0;  // the chamfered ends are shorter
    DrawLine(c, x, s * (8.1 + reach), x, s * (11.5 - reach * 0.3), 1.0, Rgb(104, 108, 118));
  }
  DrawLine(c, -10.8, s * 9.8, 10.8, s * 9.8, 0.7, Rgb(60, 63, 70));
}

}  // namespace

void DrawTick(TCanvas& c, int frame) {
  bool strike = frame == 1;
  for (int side = -1; side <= 1; side += 2)
    for (int k = 2; k >= 0; k--) TickLeg(c, side, k, strike);
  Mandible(c, -1, strike);
  Mandible(c, 1, strike);

  // The abdomen is an open frame: the owner's colour shows through its window.
  TPoint shell[28];
  Ellipse(shell, 28, -4.2, 0, 8.4, 6.8);
  FillPolygonOutlined(c, shell, 28, Rgb(140, 148, 166), 0.45, 1.0);
  FillEllipse(c, -4.2, 0, 4.3, 3.9, c.Window);
  DrawLine(c, -4.2, -4.2, -4.2, 4.2, 0.9, ColorMetal);
  FillCircle(c, -12.2, 0, 1.3, ColorMetalDark);

  // The head: a bright dome with a dark visor and two amber eyes, facing forward.
  TPoint head[16];
  Ellipse(head, 16, 5.6, 0, 5.0, 4.8);
  FillPolygonOutlined(c, head, 16, ColorMetalLight, 0.3, 0.9);
  FillDome(c, 5.4, 0, 4.4, ColorMetalLight, 0.9);
  FillArc(c, 5.4, 0, 2.6, 4.7, -62, 62, Rgb(22, 24, 32), Rgb(34, 38, 48));
  Lamp(c, 8.3, -1.7, 0.85, ColorAmber);
  Lamp(c, 8.3, 1.7, 0.85, ColorAmber);
  if (strike) {
    FillDome(c, 12.9, 0, 1.6, ColorSpark, 0.5);
    DrawLine(c, 11.6, 0, 14.4, 0, 0.7, Rgb(255, 255, 240));
  }
}

void DrawTank(TCanvas& c, int frame) {
  Tread(c, -1, frame);
  Tread(c, 1, frame);

  TPoint hull[8] = {{-12.2, -4.6}, {-9.4, -7.6}, {9.4, -7.6}, {12.2, -4.6},
                    {12.2, 4.6},   {9.4, 7.6},   {-9.4, 7.6}, {-12.2, 4.6}};
  FillPolygonOutlined(c, hull, 8, ColorMetal, 0.4, 1.0);
  TPoint deck[8];
  for (int i = 0; i < 8; i++) deck[i] = {hull[i].X * 0.72, hull[i].Y * 0.66};
  FillPolygonLit(c, deck, 8, ColorMetalLight, 0.35);
  for (int end = -1; end <= 1; end += 2) {
    for (int side = -1; side <= 1; side += 2) Lamp(c, end * 10.4, side * 4.8, 0.8, ColorAmber);
    DrawLine(c, end * 7.4, -4.6, end * 7.4, 4.6, 0.8, ColorMetalDark);
  }

  // The rail runs through the whole hull and out of both ends.
  TPoint rail[4] = {{-15.2, -1.9}, {15.2, -1.9}, {15.2, 1.9}, {-15.2, 1.9}};
  FillPolygonOutlined(c, rail, 4, ColorMetalDark, 0.3, 0.6);
  DrawLine(c, -14.2, 0, 14.2, 0, 1.1, ColorCharge);
  for (int end = -1; end <= 1; end += 2) {
    TPoint muzzle[4] = {{end * 13.2, -2.3}, {end * 15.4, -2.3}, {end * 15.4, 2.3}, {end * 13.2, 2.3}};
    FillPolygonOutlined(c, muzzle, 4, ColorMetalLight, 0.3, 0.5);
  }

  FillCircle(c, 0, 0, 6.4, ColorEdge);
  FillDome(c, 0, 0, 5.7, ColorMetal, 0.9);
  FillCircle(c, 0, 0, 3.4, c.Window);
}

void DrawTurel(TCanvas& c) {
  TPoint base[8];
  Regular(base, 8, 13.2, 22.5);
  FillPolygonOutlined(c, base, 8, Rgb(92, 100, 116), 0.35, 1.0);
  for (int q = 0; q < 4; q++) {
    double a = (45 + 90 * q) * Pi / 180, dx = std::cos(a), dy = std::sin(a);
    Strut(c, dx * 5, dy * 5, dx * 13.2, dy * 13.2, 2.0, ColorMetal);
    FillCircle(c, dx * 13.2, dy * 13.2, 3.3, ColorEdge);
    FillDome(c, dx * 13.2, dy * 13.2, 2.7, ColorMetalLight, 0.8);
    FillCircle(c, dx * 13.2, dy * 13.2, 0.9, ColorAmber);
    double b = (90 * q) * Pi / 180, ex = std::cos(b), ey = std::sin(b);
    Strut(c, ex * 7, ey * 7, ex * 13, ey * 13, 1.5, ColorMetalLight);
    FillCircle(c, ex * 13.3, ey * 13.3, 1.8, ColorEdge);
    FillDome(c, ex * 13.3, ey * 13.3, 1.4, ColorCharge, 0.5);
  }
  // The coil: copper windings around an open core where the owner's colour shows.
  FillCircle(c, 0, 0, 8.8, ColorEdge);
  FillDome(c, 0, 0, 8.1, ColorCopper, 0.8);
  FillArc(c, 0, 0, 6.7, 7.2, 0, 360, Rgb(96, 52, 24), Rgb(96, 52, 24));
  FillArc(c, 0, 0, 5.2, 5.7, 0, 360, Rgb(96, 52, 24), Rgb(96, 52, 24));
  FillCircle(c, 0, 0, 4.3, c.Window);
}

void DrawFactory(TCanvas& c) {
  TPoint foundation[8] = {{-33.5, -27}, {-27, -33.5}, {27, -33.5}, {33.5, -27},
                          {33.5, 27},   {27, 33.5},   {-27, 33.5}, {-33.5, 27}};
  FillPolygonOutlined(c, foundation, 8, Rgb(74, 80, 94), 0.25, 1.2);
  TPoint roof[8] = {{-29.5, -25}, {-25, -29.5}, {25, -29.5}, {29.5, -25},
                    {29.5, 25},   {25, 29.5},   {-25, 29.5}, {-29.5, 25}};
  FillPolygonLit(c, roof, 8, Rgb(128, 136, 152), 0.3);

  // Conduits from the core to the corner towers.
  for (int q = 0; q < 4; q++) {
    double a = (45 + 90 * q) * Pi / 180, dx = std::cos(a), dy = std::sin(a);
    Strut(c, dx * 12, dy * 12, dx * 36, dy * 36, 1.6, ColorMetalDark);
  }
  // Roof vents on the lower plates.
  for (int side = -1; side <= 1; side += 2) {
    TPoint vent[4] = {{side * 13.0, 12}, {side * 24.0, 12}, {side * 24.0, 22}, {side * 13.0, 22}};
    FillPolygonOutlined(c, vent, 4, Rgb(46, 50, 60), 0.2, 0.6);
    for (int k = 0; k < 3; k++) DrawLine(c, side * 14.5, 14 + 3 * k, side * 22.5, 14 + 3 * k, 0.9, ColorMetal);
  }
  // Slots west, east and south where the owner's colour shows between the roof plates.
  for (int q = 0; q < 3; q++) {
    static constexpr double Dir[3][2] = {{-1, 0}, {1, 0}, {0, 1}};
    double dx = Dir[q][0], dy = Dir[q][1];
    TPoint slot[4] = {{dx * 12 - dy * 1.7, dy * 12 - dx * 1.7},
                      {dx * 27.5 - dy * 1.7, dy * 26.5 - dx * 1.7},
                      {dx * 27.5 + dy * 1.7, dy * 26.5 + dx * 1.7},
                      {dx * 12 + dy * 1.7, dy * 12 + dx * 1.7}};
    FillPolygon(c, slot, 4, c.Window);
  }
  // The bay door on the south side, in hazard stripes.
  TPoint door[4] = {{-11, 26.5}, {11, 26.5}, {11, 33}, {-11, 33}};
  FillPolygonOutlined(c, door, 4, Rgb(228, 176, 40), 0.2, 0.7);
  for (double x = -12; x < 11; x += 4) {
    TPoint stripe[4] = {{x, 33}, {x + 2, 33}, {x + 5.2, 26.8}, {x + 3.2, 26.8}};
    for (TPoint& p : stripe) p.X = std::fmax(-11, std::fmin(11, p.X));
    FillPolygon(c, stripe, 4, Rgb(34, 34, 38));
  }
  // The control room on the north side, a dark screen where the production countdown shows.
  TPoint screen[4] = {{-5.5, -25.5}, {15.5, -25.5}, {15.5, -12.5}, {-5.5, -12.5}};
  FillPolygonOutlined(c, screen, 4, Rgb(22, 30, 38), 0.15, 1.0);
  Lamp(c, -8.5, -22, 1.1, Rgb(96, 240, 120));
  Lamp(c, -8.5, -17, 1.1, ColorAmber);

  for (int q = 0; q < 4; q++) {
    double x = (q & 1) ? 27.5 : -27.5, y = (q & 2) ? 27.5 : -27.5;
    FillCircle(c, x, y, 7.4, ColorEdge);
    FillDome(c, x, y, 6.6, Rgb(156, 164, 180), 0.8);
    FillArc(c, x, y, 3.3, 4.0, 0, 360, ColorMetalDark, ColorMetalDark);
    Lamp(c, x, y, 1.9, ColorAmber);
  }

  FillCircle(c, 0, 0, 13.6, ColorEdge);
  FillDome(c, 0, 0, 12.8, ColorMetalLight, 0.7);
  FillArc(c, 0, 0, 10.2, 11.0, 0, 360, ColorMetalDark, ColorMetalDark);
  for (int k = 0; k < 8; k++) {
    double a = (22.5 + 45 * k) * Pi / 180;
    FillCircle(c, std::cos(a) * 10.6, std::sin(a) * 10.6, 0.8, ColorAmber);
  }
  FillCircle(c, 0, 0, 8.6, c.Window);
}

void DrawGenerator(TCanvas& c) {
  // The harvester ring: six segments with the owner's colour showing between them.
  for (int k = 0; k < 6; k++) {
    double a0 = 60.0 * k + 9, a1 = 60.0 * k + 51;
    FillArc(c, 0, 0, 16.6, 22.4, a0 - 2.5, a1 + 2.5, ColorEdge, ColorEdge);
    FillArc(c, 0, 0, 17.4, 21.6, a0, a1, ColorMetal, ColorMetalDark);
    double m = (a0 + a1) / 2 * Pi / 180;
    Lamp(c, std::cos(m) * 19.5, -std::sin(m) * 19.5, 1.1, ColorAmber);
  }
  // Crystal shards around a central gem: two facets each, light on one side, shadow on the other.
  static constexpr double Shards[7][3] = {{20, 15.5, 3.6},  {75, 12.0, 3.0},  {128, 14.5, 3.4}, {180, 11.0, 2.8},
                                          {228, 15.0, 3.6}, {283, 12.5, 3.2}, {330, 10.5, 2.8}};
  for (const auto& s : Shards) {
    double a = s[0] * Pi / 180, dx = std::cos(a), dy = -std::sin(a), len = s[1], w = s[2];
    TPoint base = {dx * 2, dy * 2}, tip = {dx * len, dy * len};
    TPoint left = {dx * len * 0.62 - dy * w, dy * len * 0.62 + dx * w};
    TPoint right = {dx * len * 0.62 + dy * w, dy * len * 0.62 - dx * w};
    TPoint outline[4] = {base, left, tip, right};
    FillPolygonOutlined(c, outline, 4, ColorCrystal, 0.2, 0.8);
    TPoint facetA[3] = {base, left, tip};
    TPoint facetB[3] = {base, tip, right};
    FillPolygonLit(c, facetA, 3, Rgb(226, 196, 255), 0.35);
    FillPolygonLit(c, facetB, 3, Rgb(132, 84, 206), 0.35);
    DrawLine(c, base.X, base.Y, tip.X * 0.97, tip.Y * 0.97, 0.6, Rgb(250, 240, 255));
  }
  TPoint gem[6];
  Regular(gem, 6, 6.2, 30);
  FillPolygonOutlined(c, gem, 6, ColorCrystal, 0.2, 0.9);
  for (int k = 0; k < 6; k++) {
    TPoint facet[3] = {{0, 0}, gem[k], gem[(k + 1) % 6]};
    double light = 0.75 + 0.35 * std::cos((60.0 * k + 60 - 225) * Pi / 180);
    FillPolygon(c, facet, 3, Shade(Rgb(210, 170, 255), light));
  }
  FillDome(c, -1, -1, 2.0, Rgb(255, 250, 255), 0.4);
}
