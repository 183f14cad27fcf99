// The catalogue of the 49 bitmaps the game loads: file name, image, which pixel gives
// its transparent colour, and the owner's disc the game draws under it. The catalogue
// owns the images from MakeBitmaps to FreeBitmaps.
#pragma once

#include <SDL/SDL.h>

#include <cstdint>

constexpr int BitmapCount = 49;
enum : uint8_t { KeyNone = 0, KeyTopLeft = 1, KeyBottomLeft = 2 };

struct TBitmap {
  char Name[16];  // file name without ".bmp"
  SDL_Surface* Image;
  uint8_t Key;  // KeyNone, KeyTopLeft or KeyBottomLeft
  double Disc;  // radius of the disc drawn under it in the owner's colour, 0 for none
};

extern TBitmap Bitmaps[BitmapCount];

void MakeBitmaps();
void FreeBitmaps();
// The colour (SDL_gfx value) that is transparent in the bitmap; meaningless for KeyNone.
uint32_t KeyColour(const TBitmap& bitmap);
