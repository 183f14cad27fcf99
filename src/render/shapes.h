// Boxes, outlines and lines of SDL_gfx for what is drawn over the picture's ground and
// on the panel: each marks the part it covers as drawn. No state of its own.
#pragma once

#include <SDL.h>

#include <cstdint>

// Corners (x1, y1) and (x2, y2), both inside, in either order, as SDL_gfx takes them;
// the pixels are SDL_gfx's boxColor, rectangleColor and lineColor.
void DrawBox(SDL_Surface* destination, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color);
void DrawOutline(SDL_Surface* destination, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color);
void DrawSegment(SDL_Surface* destination, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color);
