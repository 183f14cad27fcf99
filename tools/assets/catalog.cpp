// Fills the bitmap catalogue in the order the game loads the files.
#include "catalog.h"

#include "canvas.h"
#include "panel.h"
#include "sprites.h"
#include "units.h"

#include <cstdio>

// Builds the table of images that the rest of the tool saves, and releases it again. MakeBitmaps
// draws each image and hands it to Add, which fills the next free slot, so the order of calls is
// the order of the table. FreeBitmaps must run before MakeBitmaps is called a second time, or the
// earlier surfaces are lost.
TBitmap Bitmaps[BitmapCount];

namespace {

// Next free slot in Bitmaps, shared by the functions below.
int Filled = 0;

void Add(const char* name, SDL_Surface* image, uint8_t key, double disc) {
  if (Filled >= BitmapCount) return;
  TBitmap& b = Bitmaps[Filled++];
  std::snprintf(b.Name, sizeof b.Name, "%s", name);
  b.Image = image;
  b.Key = key;
  b.Disc = disc;
}

}  // namespace

// The calls add up to 49, matching BitmapCount; adding or removing a bitmap means changing that
// constant too.
void MakeBitmaps() {
  char name[16];
  Filled = 0;
  Add("panel", MakePanelImage(), KeyNone, 0);
  Add("cursor", MakeCursorImage(), KeyBottomLeft, 0);
  for (int i = 0; i < 4; i++) {
    std::snprintf(name, sizeof name, "ef%d", i);
    Add(name, MakeFlashImage(i), KeyTopLeft, TickDisc);
  }
  for (int i = 0; i < 4; i++) {
    std::snprintf(name, sizeof name, "efb%d", i);
    Add(name, MakeBigFlashImage(i), KeyTopLeft, FactoryDisc);
  }
  for (int i = 0; i < 6; i++) {
    std::snprintf(name, sizeof name, "fab%d", i);
    Add(name, MakeBlastImage(i), KeyTopLeft, 0);
  }
  Add("factory", MakeFactoryImage(), KeyTopLeft, FactoryDisc);
  Add("icou1", MakeProductIcon(1), KeyNone, 0);
  Add("icou2", MakeProductIcon(2), KeyNone, 0);
  Add("turel", MakeTurelImage(), KeyTopLeft, TurelDisc);
  for (int frame = 0; frame < 2; frame++)
    for (int d = 0; d < 4; d++) {
      std::snprintf(name, sizeof name, "tank%d_%d", frame, d);
      Add(name, MakeTankImage(frame, d), KeyTopLeft, TankDisc);
    }
  for (int frame = 0; frame < 2; frame++)
    for (int d = 0; d < 8; d++) {
      std::snprintf(name, sizeof name, "tick%d_%d", frame, d);
      Add(name, MakeTickImage(frame, d), KeyTopLeft, TickDisc);
    }
  Add("mnrl", MakeMineralImage(), KeyTopLeft, GeneratorDisc);
  for (int i = 0; i < 3; i++) {
    std::snprintf(name, sizeof name, "b%d", i);
    Add(name, MakeButtonImage(i), KeyNone, 0);
  }
  Add("back", MakeGroundTile(), KeyNone, 0);
}

void FreeBitmaps() {
  // Freeing a null surface does nothing, so unfilled slots and repeated calls are harmless.
  for (TBitmap& b : Bitmaps) {
    SDL_FreeSurface(b.Image);
    b.Image = nullptr;
  }
  Filled = 0;
}

// Reads the corner pixel of the image itself, so the image must still be held by the catalogue.
uint32_t KeyColour(const TBitmap& b) {
  if (b.Key == KeyBottomLeft) return GetPixel(b.Image, 0, b.Image->h - 1);
  return GetPixel(b.Image, 0, 0);
}
