// The sprite bitmaps: units in every facing and frame, the flash rings, the blasts,
// the Factory's product icons, the mineral deposit, the pointer and the ground tile.
// Each Make function returns a new surface that the caller saves and frees.
#pragma once

#include <SDL/SDL.h>

// Sizes in pixels. Sprites are square and odd, so the pixel at the half width is the centre.
constexpr int TickSize = 33, TankSize = 35, TurelSize = 33, FactorySize = 77, MineralSize = 51;
constexpr int FlashSize = 41, BigFlashSize = 91;
constexpr int BlastSizes[6] = {13, 23, 35, 49, 63, 79};
constexpr int IconSize = 20;
constexpr int GroundSize = 128;

SDL_Surface* MakeTickImage(int frame, int direction);
SDL_Surface* MakeTankImage(int frame, int direction);
SDL_Surface* MakeTurelImage();
SDL_Surface* MakeFactoryImage();
SDL_Surface* MakeMineralImage();
SDL_Surface* MakeFlashImage(int frame);
SDL_Surface* MakeBigFlashImage(int frame);
SDL_Surface* MakeBlastImage(int index);
// kind 1 a Tick, 2 a Tank: opaque, for the corner of a producing Factory.
SDL_Surface* MakeProductIcon(int kind);
// Keyed on its bottom-left pixel; the tip is the top-left pixel.
SDL_Surface* MakeCursorImage();
SDL_Surface* MakeGroundTile();
