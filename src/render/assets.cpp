// Loading the bitmaps, their colour keys and half widths, and the background.
#include "render/assets.h"

#include <SDL_gfxPrimitives.h>

#include <cstring>

#include "platform/files.h"
#include "render/screen.h"
#include "render/text.h"

SDL_Surface* PanelImage = nullptr;
SDL_Surface* CursorImage = nullptr;
SDL_Surface* FlashImages[4] = {};
SDL_Surface* BigFlashImages[4] = {};
SDL_Surface* BlastImages[6] = {};
SDL_Surface* FactoryImage = nullptr;
SDL_Surface* ProductIcons[3] = {};
SDL_Surface* TurelImage = nullptr;
SDL_Surface* TankImages[2][4] = {};
SDL_Surface* TickImages[2][8] = {};
SDL_Surface* MineralImage = nullptr;
SDL_Surface* ButtonImages[3] = {};
SDL_Surface* BackgroundSurface = nullptr;

uint8_t FlashHalf = 0, BigFlashHalf = 0;
uint8_t BlastHalf[6] = {};
uint8_t FactoryHalf = 0, TurelHalf = 0, TankHalf = 0, TickHalf = 0, MineralHalf = 0;
uint16_t BackgroundTileW = 0, BackgroundTileH = 0;
int8_t DiscLeft[MaxDiscRadius + 1][2 * MaxDiscRadius + 1];
int8_t DiscRight[MaxDiscRadius + 1][2 * MaxDiscRadius + 1];
bool DiscsMeasured = false;

// The world view that the background must cover, whatever its offset.
constexpr int ViewWidth = 640;
constexpr int ViewHeight = 600;
// Largest tile side that is tiled: SDL keeps a surface's bytes per row in 16 bits, and
// two tiles of 4096 pixels at 4 bytes still fit.
constexpr int MaxTileSide = 4096;

SDL_Surface* LoadBitmap(const std::string& path) {
  SDL_Surface* image = SDL_LoadBMP(path.c_str());
  if (!image) {
    LogLine(path);
    return PlaceholderSurface;
  }
  // SDL run-length encodes a keyed sprite only when it is blitted onto a surface of its
  // own format, and converts every pixel of every blit otherwise: our files are 24-bit,
  // the screen 32. Converted once here, a frame costs half as much.
  if (SDL_Surface* converted = SDL_DisplayFormat(image)) {
    SDL_FreeSurface(image);
    image = converted;
  }
  return image;
}

uint32_t ReadPixel(SDL_Surface* surface, uint16_t x, uint16_t y) {
  if (!surface || x >= surface->w || y >= surface->h) return 0;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return 0;
  const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
  uint32_t value = 0;
  switch (surface->format->BytesPerPixel) {
    case 1: value = row[x]; break;
    case 2: {
      uint16_t v;
      std::memcpy(&v, row + 2 * x, sizeof v);
      value = v;
      break;
    }
    case 3: {
      const uint8_t* p = row + 3 * x;
      value = p[0] | (p[1] << 8) | (p[2] << 16);
      break;
    }
    case 4: std::memcpy(&value, row + 4 * x, sizeof value); break;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return value;
}

namespace {

uint8_t HalfWidth(const SDL_Surface* image) { return uint8_t(image->w / 2); }

// Every pixel of the colour at (keyX, keyY) becomes transparent; keyed sprites are
// run-length encoded once and blitted that way.
void KeyImage(SDL_Surface* image, uint16_t keyX, uint16_t keyY) {
  SDL_SetColorKey(image, SDL_SRCCOLORKEY | SDL_RLEACCEL, ReadPixel(image, keyX, keyY));
}

}  // namespace

const char* const GraphicsFiles[GraphicsCount] = {
    "panel.bmp",   "cursor.bmp",  "ef0.bmp",     "efb0.bmp",    "ef1.bmp",     "efb1.bmp",    "ef2.bmp",
    "efb2.bmp",    "ef3.bmp",     "efb3.bmp",    "fab0.bmp",    "fab1.bmp",    "fab2.bmp",    "fab3.bmp",
    "fab4.bmp",    "fab5.bmp",    "factory.bmp", "icou1.bmp",   "icou2.bmp",   "turel.bmp",   "tank0_0.bmp",
    "tank0_1.bmp", "tank0_2.bmp", "tank0_3.bmp", "tank1_0.bmp", "tank1_1.bmp", "tank1_2.bmp", "tank1_3.bmp",
    "tick0_0.bmp", "tick0_1.bmp", "tick0_2.bmp", "tick0_3.bmp", "tick0_4.bmp", "tick0_5.bmp", "tick0_6.bmp",
    "tick0_7.bmp", "tick1_0.bmp", "tick1_1.bmp", "tick1_2.bmp", "tick1_3.bmp", "tick1_4.bmp", "tick1_5.bmp",
    "tick1_6.bmp", "tick1_7.bmp", "mnrl.bmp",    "b0.bmp",      "b1.bmp",      "b2.bmp",      "back.bmp",
};

namespace {

// The table's file at `next`, which then moves on to the one after it.
SDL_Surface* LoadGraphic(int& next) { return LoadBitmap(AssetPath("graphics", GraphicsFiles[next++])); }

SDL_Surface* LoadSprite(int& next) {
  SDL_Surface* image = LoadGraphic(next);
  KeyImage(image, 0, 0);
  return image;
}

}  // namespace

void LoadGraphics() {
  int file = 0;  // the table lists the files in the order they are loaded here
  PanelImage = LoadGraphic(file);
  CursorImage = LoadGraphic(file);
  // The pointer's hot spot is its top-left pixel, so its key comes from the other corner.
  KeyImage(CursorImage, 0, uint16_t(CursorImage->h - 1));
  for (int i = 0; i < 4; ++i) {
    FlashImages[i] = LoadSprite(file);
    BigFlashImages[i] = LoadSprite(file);
  }
  FlashHalf = HalfWidth(FlashImages[0]);
  BigFlashHalf = HalfWidth(BigFlashImages[0]);
  for (int i = 0; i < 6; ++i) {
    BlastImages[i] = LoadSprite(file);
    BlastHalf[i] = HalfWidth(BlastImages[i]);
  }
  FactoryImage = LoadSprite(file);
  FactoryHalf = HalfWidth(FactoryImage);
  for (int i = 1; i <= 2; ++i) ProductIcons[i] = LoadGraphic(file);
  TurelImage = LoadSprite(file);
  TurelHalf = HalfWidth(TurelImage);
  for (auto& frame : TankImages)
    for (SDL_Surface*& image : frame) image = LoadSprite(file);
  TankHalf = HalfWidth(TankImages[0][0]);
  for (auto& frame : TickImages)
    for (SDL_Surface*& image : frame) image = LoadSprite(file);
  TickHalf = HalfWidth(TickImages[0][0]);
  MineralImage = LoadSprite(file);
  MineralHalf = HalfWidth(MineralImage);
  for (SDL_Surface*& image : ButtonImages) image = LoadGraphic(file);
  BuildBackground();  // the table's last file
  MeasureDiscs();
  MeasureGlyphs();
  // PlayerColors is left as it stands: the game state owns the seat colours, already
  // filled, because headless tools need them without any graphics.
}

bool MeasureDiscs() {
  constexpr int side = 2 * MaxDiscRadius + 1;
  DiscsMeasured = false;
  SDL_Surface* scratch = SDL_CreateRGBSurface(SDL_SWSURFACE, side, side, 32, 0, 0, 0, 0);
  if (!scratch) return false;
  bool measured = true;
  for (int r = 0; r <= MaxDiscRadius; ++r) {
    SDL_FillRect(scratch, nullptr, 0);
    filledCircleColor(scratch, MaxDiscRadius, MaxDiscRadius, int16_t(r), 0xFFFFFFFF);
    for (int row = 0; row < side; ++row) {
      const int dy = row - MaxDiscRadius;
      int left = 1, right = 0;  // empty unless a pixel is found
      for (int x = 0; x < side; ++x)
        if (ReadPixel(scratch, uint16_t(x), uint16_t(row)) != 0) {
          if (left > right) left = x - MaxDiscRadius;
          right = x - MaxDiscRadius;
        }
      if (dy < -r || dy > r) {
        measured = measured && left > right;  // rows beyond the radius are the table's too
        continue;
      }
      DiscLeft[r][r + dy] = int8_t(left);
      DiscRight[r][r + dy] = int8_t(right);
    }
  }
  SDL_FreeSurface(scratch);
  DiscsMeasured = measured;
  return measured;
}

void BuildBackground() {
  std::string path = AssetPath("graphics", GraphicsFiles[GraphicsCount - 1]);
  SDL_Surface* tile = LoadBitmap(path);
  // The tile's size from the file sets the surface's size and divides below; one that
  // cannot be tiled counts as missing.
  if (tile->w < 1 || tile->h < 1 || tile->w > MaxTileSide || tile->h > MaxTileSide) {
    ReleaseSurface(tile);
    LogLine(path);
    tile = PlaceholderSurface;
  }
  BackgroundTileW = uint16_t(tile->w);
  BackgroundTileH = uint16_t(tile->h);
  int columns = ViewWidth / BackgroundTileW + 2;
  int rows = ViewHeight / BackgroundTileH + 2;
  BackgroundSurface =
      SDL_CreateRGBSurface(SDL_SWSURFACE, columns * BackgroundTileW, rows * BackgroundTileH, ScreenDepth, 0, 0, 0, 0);
  if (BackgroundSurface)
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r)
        BlitAt(BackgroundSurface, int16_t(c * BackgroundTileW), int16_t(r * BackgroundTileH), tile);
  ReleaseSurface(tile);
}

void ReleaseGraphics() {
  auto release = [](SDL_Surface*& surface) {
    ReleaseSurface(surface);
    surface = nullptr;
  };
  release(PanelImage);
  release(CursorImage);
  for (auto& s : FlashImages) release(s);
  for (auto& s : BigFlashImages) release(s);
  for (auto& s : BlastImages) release(s);
  release(FactoryImage);
  for (auto& s : ProductIcons) release(s);
  release(TurelImage);
  for (auto& row : TankImages)
    for (auto& s : row) release(s);
  for (auto& row : TickImages)
    for (auto& s : row) release(s);
  release(MineralImage);
  for (auto& s : ButtonImages) release(s);
  release(BackgroundSurface);
}
