// The game's bitmaps: every image loaded from "graphics", its colour key and the half
// width that centres it on a point, and the tiled background. This module owns these
// surfaces; a bitmap that failed to load is the shared placeholder instead.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

extern SDL_Surface* PanelImage;
extern SDL_Surface* CursorImage;
extern SDL_Surface* FlashImages[4];
extern SDL_Surface* BigFlashImages[4];
extern SDL_Surface* BlastImages[6];
extern SDL_Surface* FactoryImage;
extern SDL_Surface* ProductIcons[3];  // [1] Tick, [2] Tank
extern SDL_Surface* TurelImage;
extern SDL_Surface* TankImages[2][4];  // [frame][direction]; direction d also serves d + 4
extern SDL_Surface* TickImages[2][8];  // [frame][direction], direction d faces d x 45 degrees
extern SDL_Surface* MineralImage;
extern SDL_Surface* ButtonImages[3];
extern SDL_Surface* BackgroundSurface;

// Half widths, rounded down, of the first image of each family: sprites are square
// and are centred by subtracting the half width from both coordinates.
extern uint8_t FlashHalf, BigFlashHalf;
extern uint8_t BlastHalf[6];
extern uint8_t FactoryHalf, TurelHalf, TankHalf, TickHalf, MineralHalf;
extern uint16_t BackgroundTileW, BackgroundTileH;

// The rows of SDL_gfx's filled discs up to the fog's radius, measured from SDL_gfx
// itself: row dy of the disc of radius r runs from DiscLeft[r][r + dy] to
// DiscRight[r][r + dy] about its centre (an empty row has left > right). Drawn from
// these, an opaque disc is SDL_gfx's, pixel for pixel.
constexpr int MaxDiscRadius = 58;
extern int8_t DiscLeft[MaxDiscRadius + 1][2 * MaxDiscRadius + 1];
extern int8_t DiscRight[MaxDiscRadius + 1][2 * MaxDiscRadius + 1];
extern bool DiscsMeasured;

// Every file of "graphics", in the order LoadGraphics loads them; the background's
// tile, back.bmp, is the last.
constexpr int GraphicsCount = 49;
extern const char* const GraphicsFiles[GraphicsCount];

// Loads every bitmap, keys the sprites and builds the background. Runs once at start-up,
// after the surfaces exist and before the first match reset.
void LoadGraphics();
// The loaded image in the screen's pixel format, or the placeholder after logging the
// path; never null.
SDL_Surface* LoadBitmap(const std::string& path);
// The raw pixel at (x, y) in the surface's own format; 0 outside it.
uint32_t ReadPixel(SDL_Surface* surface, uint16_t x, uint16_t y);
// Measures the disc rows above; false (and DiscsMeasured false) when they could not be.
bool MeasureDiscs();
// Tiles "graphics/back.bmp" over a surface that covers the world view at any offset
// below one tile.
void BuildBackground();
// Releases every surface above (the placeholder is skipped) and forgets them.
void ReleaseGraphics();
