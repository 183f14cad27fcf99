// The world view.
#include "frame/world.h"

#include <SDL.h>
#include <SDL_gfxPrimitives.h>

#include <algorithm>

#include "core/state.h"
#include "frame/panels.h"
#include "render/assets.h"
#include "render/screen.h"
#include "render/text.h"
#include "ui/input.h"

constexpr int ViewLeft = 160;                // the side panel covers the screen left of this
constexpr int16_t DarkRadius = 58;           // of the black disc over a dark fog cell
constexpr int FogColumns = 12, FogRows = 9;  // the fog cells drawn over the view

namespace {

bool ViewAllDark();
bool FillsByRows(const SDL_Surface* screen);

// What drawing the world does to the shared lists: the draw and beam lists emptied, the
// effects counted down.
void UseUpLists() {
  DrawCount = 0;
  BeamCount = 0;
  for (int i = 1; i <= EffectCount; ++i)
    if (Effects[i].Timer > 0) --Effects[i].Timer;
}

}  // namespace

void DrawFrame() {
  if (!ScreenSurface) return;
  ComposeFrame();
  PresentScreen();
}

void ComposeFrame() {
  // Under dark fog all over (the lobby's view) nothing drawn under the fog would show.
  // A picture that still holds that view as its ground needs only the lists used up;
  // the panel step puts back what the last frame drew over it.
  const bool dark = ViewAllDark();
  if (dark && GroundLaid) {
    UseUpLists();
  } else {
    ForgetGround();
    // One blit of the prebuilt background, shifted by less than a tile; nothing else
    // clears the view, since background and panel cover it all.
    if (BackgroundSurface && !dark)
      BlitAt(ScreenSurface, int16_t(ViewLeft - (CameraX + ViewLeft) % BackgroundTileW),
             int16_t(-CameraY % BackgroundTileH), BackgroundSurface);
    DrawUnits();
    DrawBeams();
    DrawEffects();
    DrawFog();
    if (dark && FillsByRows(ScreenSurface)) LayGround();  // the fog's black, one value all over
  }
  DrawPanels();
}

void DrawUnits() {
  // Last added first, so the lowest slot ends on top.
  for (; DrawCount > 0; --DrawCount) DrawUnit(DrawList[DrawCount]);
}

int HeadingDirection(int16_t heading) {
  int d = ((heading + 23) % 360) / 45;
  return d >= 0 ? d : -1;
}

namespace {

// filledCircleColor, by rows of the measured discs where they give the same pixels: an
// opaque colour on a 32-bit screen, a centre far from the 16-bit limits that SDL_gfx's
// own arithmetic wraps at.
void DrawDisc(SDL_Surface* screen, int16_t x, int16_t y, int16_t radius, uint32_t color) {
  if (!DiscsMeasured || (color & 0xFF) != 0xFF || radius < 0 || radius > MaxDiscRadius ||
      screen->format->BytesPerPixel != 4 || SDL_MUSTLOCK(screen) || x < -30000 || x > 30000 || y < -30000 ||
      y > 30000) {
    filledCircleColor(screen, x, y, radius, color);
    return;
  }
  const SDL_Rect& clip = screen->clip_rect;
  const uint32_t mapped =
      SDL_MapRGBA(screen->format, uint8_t(color >> 24), uint8_t(color >> 16), uint8_t(color >> 8), 255);
  const int top = std::max(-int(radius), clip.y - y), bottom = std::min(int(radius), clip.y + clip.h - 1 - y);
  for (int dy = top; dy <= bottom; ++dy) {
    const int left = std::max(x + DiscLeft[radius][radius + dy], int(clip.x));
    const int right = std::min(x + DiscRight[radius][radius + dy], clip.x + clip.w - 1);
    if (left > right) continue;
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + (y + dy) * screen->pitch);
    FillPixels(row + left, right + 1 - left, mapped);
  }
}

// Draws a sprite centred on (sx, sy); the caller has checked the index it came from.
void DrawSprite(SDL_Surface* image, int sx, int sy, int half) {
  BlitAt(ScreenSurface, int16_t(sx - half), int16_t(sy - half), image);
}

bool OwnSelected(const TUnit& u) { return u.Selected != 0 && u.Owner == LocalPlayer; }

// Tanks and Turels show their shot while the weapon cooldown is fresh.
void AddShot(const TUnit& u, const TPlayer& o) {
  if (u.Target == 0 || u.Target > MaxUnits) return;
  const TUnit& target = Units[u.Target];
  AddBeam(u.DrawX, u.DrawY, target.DrawX, target.DrawY, o.Color);
}

}  // namespace

void DrawUnit(uint16_t slot) {
  if (slot == 0 || slot > MaxUnits) return;
  const TUnit& u = Units[slot];
  // On a client the record came from a datagram: every field that indexes is checked.
  if (u.Owner > MaxSeat) return;
  const TPlayer& o = Players[u.Owner];
  SDL_Surface* screen = ScreenSurface;
  int16_t sx = int16_t(u.DrawX - CameraX);
  int16_t sy = int16_t(u.DrawY - CameraY);
  int dir = HeadingDirection(u.Heading);

  switch (u.Kind) {
    case KindTick: {
      DrawDisc(screen, sx, sy, 9, u.Color);
      int frame = u.Timer / 16;  // frame 1 for the first 15 ticks after an attack
      if (dir >= 0 && frame >= 0 && frame < 2) DrawSprite(TickImages[frame][dir], sx, sy, TickHalf);
      // The build range, while the pointer rests on the Factory button and a build is allowed.
      if (OwnSelected(u) && o.BuildCooldown == 0 && PanelCol == 0 && PanelRow == 5)
        circleColor(screen, sx, sy, int16_t(u.Radius + 52), o.Color);
      break;
    }
    case KindTank: {
      DrawDisc(screen, sx, sy, 4, u.Color);
      int frame = u.Steps % 2;  // alternates with each step of the slide
      if (dir >= 0 && frame >= 0) DrawSprite(TankImages[frame][dir % 4], sx, sy, TankHalf);
      if (u.Timer > 25) AddShot(u, o);  // 10 frames of a 35-tick cooldown
      break;
    }
    case KindTurel:
      DrawDisc(screen, sx, sy, 5, u.Color);
      DrawSprite(TurelImage, sx, sy, TurelHalf);
      if (u.Timer > 35) AddShot(u, o);  // 15 frames of a 50-tick cooldown
      break;
    case KindFactory:
      DrawDisc(screen, sx, sy, 32, u.Color);
      DrawSprite(FactoryImage, sx, sy, FactoryHalf);
      if (u.Timer > 0) {
        if (u.Product == 1 || u.Product == 2)
          BlitAt(screen, int16_t(sx - 25), int16_t(sy - 25), ProductIcons[u.Product]);
        // Whole seconds left at 60 ticks each, plus one: 60 ticks show 2, 59 show 1.
        DrawText(screen, int16_t(sx + 5), int16_t(sy - 22), S16ToText(int16_t(u.Timer / 60 + 1)), AlignCenter,
                 ColorWhite, 0);
      }
      // The length of its queue over the stripe at its foot, for our own Factories.
      if (u.Owner == LocalPlayer && QueuedCount(slot) > 0)
        DrawText(screen, sx, int16_t(sy + 22), JoinText("+", U8ToText(QueuedCount(slot))), AlignCenter, ColorWhite,
                 ColorBlack);
      if (OwnSelected(u)) DrawMarker(u.DestX, u.DestY, o.Color);
      break;
    case KindGenerator:
      DrawDisc(screen, sx, sy, 24, u.Color);
      DrawSprite(MineralImage, sx, sy, MineralHalf);
      if (OwnSelected(u)) DrawText(screen, sx, int16_t(sy - 38), S16ToText(u.Hp), AlignCenter, o.Color, ColorBlack);
      break;
  }

  if (OwnSelected(u)) {
    circleColor(screen, sx, sy, u.SelectRadius, o.Color);
    if (u.Group > 0)
      DrawText(screen, int16_t(sx - u.SelectRadius), int16_t(sy - u.SelectRadius), U8ToText(u.Group), AlignCenter,
               o.Color, ColorBlack);
  }
  if (u.Flash > 0) {
    int k = (u.Flash / 3) % 4;  // counts down from 30, so the cycle starts at image 2
    if (u.Kind == KindFactory)
      DrawSprite(BigFlashImages[k], sx, sy, BigFlashHalf);
    else
      DrawSprite(FlashImages[k], sx, sy, FlashHalf);
  }
}

void AddBeam(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color) {
  if (BeamCount < BeamListSize) Beams[++BeamCount] = TBeam{x1, y1, x2, y2, color};
}

void DrawBeams() {
  for (; BeamCount > 0; --BeamCount) {
    const TBeam& b = Beams[BeamCount];
    lineColor(ScreenSurface, int16_t(b.X1 - CameraX), int16_t(b.Y1 - CameraY), int16_t(b.X2 - CameraX),
              int16_t(b.Y2 - CameraY), b.Color);
  }
}

void DrawEffects() {
  for (int i = 1; i <= EffectCount; ++i) {
    TEffect& e = Effects[i];
    if (e.Timer <= 0) continue;
    int16_t sx = int16_t(e.X - CameraX);
    int16_t sy = int16_t(e.Y - CameraY);
    if (e.Type == 0) {
      // The image steps down as the timer runs out; a timer past the last image draws nothing.
      int k = e.Timer / 6;
      if (k < 6) DrawSprite(BlastImages[k], sx, sy, BlastHalf[k]);
    } else if ((e.Type == 1 || e.Type == 2) && e.Timer % 4 < 2) {
      // Order markers blink: two frames on, two off.
      uint32_t c = e.Type == 2 ? ColorLightGreen : ColorRed;
      lineColor(ScreenSurface, int16_t(sx - 10), int16_t(sy - 10), int16_t(sx + 10), int16_t(sy + 10), c);
      lineColor(ScreenSurface, int16_t(sx + 10), int16_t(sy - 10), int16_t(sx - 10), int16_t(sy + 10), c);
      circleColor(ScreenSurface, sx, sy, 10, c);
    }
    --e.Timer;
  }
}

void DrawMarker(int16_t x, int16_t y, uint32_t color) {
  int16_t sx = int16_t(x - CameraX);
  int16_t sy = int16_t(y - CameraY);
  rectangleColor(ScreenSurface, int16_t(sx - 10), int16_t(sy - 10), int16_t(sx + 10), int16_t(sy + 10), color);
  lineColor(ScreenSurface, int16_t(sx - 10), int16_t(sy - 10), int16_t(sx + 10), int16_t(sy + 10), color);
  lineColor(ScreenSurface, int16_t(sx + 10), int16_t(sy - 10), int16_t(sx - 10), int16_t(sy + 10), color);
}

namespace {

// The fog's half shade over a box, inclusive of both corners, clipped like SDL_gfx's
// boxColor with ColorShade. On a 32-bit screen without alpha, whose colours fill its
// three low bytes, each byte v becomes v - ceil(127 v / 256) and the fourth byte 0,
// as boxColor makes them: checked over every colour. Any other screen gets boxColor.
void ShadeBox(SDL_Surface* screen, int x1, int y1, int x2, int y2) {
  const SDL_PixelFormat& f = *screen->format;
  const bool lowBytes = f.BytesPerPixel == 4 && f.Amask == 0 && (f.Rmask | f.Gmask | f.Bmask) == 0xFFFFFF &&
                        (f.Rmask == 0xFF || f.Rmask == 0xFF00 || f.Rmask == 0xFF0000) &&
                        (f.Gmask == 0xFF || f.Gmask == 0xFF00 || f.Gmask == 0xFF0000);
  if (!lowBytes || SDL_MUSTLOCK(screen)) {
    boxColor(screen, int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), ColorShade);
    return;
  }
  const SDL_Rect& clip = screen->clip_rect;
  x1 = std::max(x1, int(clip.x)), y1 = std::max(y1, int(clip.y));
  x2 = std::min(x2, clip.x + clip.w - 1), y2 = std::min(y2, clip.y + clip.h - 1);
  for (int y = y1; y <= y2; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch);
    for (int x = x1; x <= x2; ++x) {
      // Bytes 0 and 2 side by side in 16-bit lanes, byte 1 alone: 255 x 127 + 255 fits a lane.
      const uint32_t outer = row[x] & 0x00FF00FF, middle = (row[x] >> 8) & 0xFF;
      const uint32_t outerCut = ((outer * 127 + 0x00FF00FF) >> 8) & 0x00FF00FF;
      const uint32_t middleCut = (middle * 127 + 0xFF) >> 8;
      row[x] = (outer - outerCut) | ((middle - middleCut) << 8);
    }
  }
}

// The fog's black disc of a dark cell centred on (x, y), only as far as it falls inside
// the box: the same pixels of the box as the whole disc.
void DarkDiscPart(SDL_Surface* screen, int16_t x, int16_t y, int bx, int by, int bw, int bh) {
  const SDL_Rect whole = screen->clip_rect;
  const int left = std::max(bx, int(whole.x)), top = std::max(by, int(whole.y));
  const int right = std::min(bx + bw, whole.x + whole.w), bottom = std::min(by + bh, whole.y + whole.h);
  if (left >= right || top >= bottom) return;
  SDL_Rect part{Sint16(left), Sint16(top), Uint16(right - left), Uint16(bottom - top)};
  SDL_SetClipRect(screen, &part);
  DrawDisc(screen, x, y, DarkRadius, ColorBlack);
  SDL_SetClipRect(screen, &whole);
}

// The fog cells of the view: the cell under its top-left corner and that cell's centre
// on the screen. Division and remainder both truncate, so they stay consistent for a
// camera left of or above the map; the cells there are simply not in the grid.
struct TFogView {
  int C0, R0, X0, Y0;
};

TFogView FogView() {
  return TFogView{(CameraX + ViewLeft) / FogCellSize, CameraY / FogCellSize,
                  ViewLeft - (CameraX + ViewLeft) % FogCellSize + FogCellSize / 2,
                  -CameraY % FogCellSize + FogCellSize / 2};
}

// Whether the cell i columns and j rows from the view's first is dark and drawn by the
// fog; the cells around the 12 x 9 drawn are not.
bool DarkHere(const TFogView& f, int i, int j) {
  const int column = f.C0 + i, row = f.R0 + j;
  return i >= 0 && i < FogColumns && j >= 0 && j < FogRows && column >= 0 && column < FogCells && row >= 0 &&
         row < FogCells && Fog[column * FogCells + row] == 0;
}

// True when the fog will paint the whole world view black, its dark cells tiling it from
// its top-left corner on, and the opaque panel covers the rest of the screen: nothing
// drawn under the fog can show.
bool ViewAllDark() {
  const TFogView f = FogView();
  if (f.X0 - FogCellSize / 2 > ViewLeft || f.Y0 - FogCellSize / 2 > 0) return false;
  if (!PanelSurface || PanelSurface->w <= ViewLeft || PanelSurface->h < ScreenHeight ||
      (PanelSurface->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) != 0)
    return false;
  for (int i = 0; i < FogColumns; ++i)
    for (int j = 0; j < FogRows; ++j)
      if (!DarkHere(f, i, j)) return false;
  return true;
}

// Every dark cell of the view filled black, a row of cells at a time and each run of
// dark cells in it as one span of every pixel row: the same bytes as a fill of each cell,
// with one call where a fill would have a rectangle clipped and a lock taken for each.
void FillDarkRows(SDL_Surface* screen, const TFogView& f, uint32_t black) {
  const SDL_Rect& clip = screen->clip_rect;
  for (int j = 0; j < FogRows; ++j) {
    const int top = std::max(f.Y0 - FogCellSize / 2 + FogCellSize * j, int(clip.y));
    const int bottom = std::min(f.Y0 - FogCellSize / 2 + FogCellSize * (j + 1), clip.y + clip.h);
    for (int i = 0; i < FogColumns && top < bottom;) {
      if (!DarkHere(f, i, j)) {
        ++i;
        continue;
      }
      const int first = i;
      while (i < FogColumns && DarkHere(f, i, j)) ++i;
      const int left = std::max(f.X0 - FogCellSize / 2 + FogCellSize * first, int(clip.x));
      const int right = std::min(f.X0 - FogCellSize / 2 + FogCellSize * i, clip.x + clip.w);
      for (int y = top; y < bottom && left < right; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch);
        FillPixels(row + left, right - left, black);
      }
    }
  }
}

// The fog fills its dark cells by rows of pixels of one value, black.
bool FillsByRows(const SDL_Surface* screen) {
  return screen->format->Amask == 0 && screen->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(screen);
}

}  // namespace

void DrawFog() {
  const TFogView f = FogView();
  const int c0 = f.C0, r0 = f.R0, x0 = f.X0, y0 = f.Y0;
  SDL_Surface* screen = ScreenSurface;
  const uint32_t black = SDL_MapRGBA(screen->format, 0, 0, 0, 255);
  // Nothing else of the fog draws into a dark cell, so its fill may come first.
  const bool byRows = FillsByRows(screen);
  if (byRows) FillDarkRows(screen, f, black);
  for (int i = 0; i < FogColumns; ++i) {
    int column = c0 + i;
    if (column < 0 || column >= FogCells) continue;
    for (int j = 0; j < FogRows; ++j) {
      int row = r0 + j;
      if (row < 0 || row >= FogCells) continue;
      int16_t x = int16_t(x0 + FogCellSize * i);
      int16_t y = int16_t(y0 + FogCellSize * j);
      uint8_t v = Fog[column * FogCells + row];
      if (v == 1) {
        ShadeBox(screen, x - 40, y - 40, x + 39, y + 39);
      } else if (v == 0 && screen->format->Amask != 0) {
        // the shade would change the alpha of black, so the order of cells counts
        DrawDisc(screen, x, y, DarkRadius, ColorBlack);
      } else if (v == 0) {
        // Radius 58 passes the cell's half diagonal (56.6): a dark cell is covered
        // completely, a plain fill, and its disc spills into its neighbours, which
        // rounds the fog's edge. Black is black whatever the order, over shade or not,
        // so the spill is drawn only into neighbours that are not dark themselves.
        if (!byRows) {
          SDL_Rect cell{Sint16(x - 40), Sint16(y - 40), Uint16(FogCellSize), Uint16(FogCellSize)};
          SDL_FillRect(screen, &cell, black);
        }
        for (int di = -1; di <= 1; ++di)
          for (int dj = -1; dj <= 1; ++dj)
            if ((di != 0 || dj != 0) && !DarkHere(f, i + di, j + dj))
              DarkDiscPart(screen, x, y, x - 40 + FogCellSize * di, y - 40 + FogCellSize * dj, FogCellSize,
                           FogCellSize);
      }
    }
  }
}

void SkipFrame() {
  UseUpLists();
  // A panel frame would have taken this tick's minimap marks; they must not pile up.
  if (Phase4 == 0) ClearMinimap();
}
