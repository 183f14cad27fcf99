// The contact sheet: every bitmap of the catalogue on one image for review. Sprites
// are shown at 1:1 and 3x on a neutral grey, units and flashes over the discs of two
// seat colours; then the panel as the game fills it and a small scene on the ground.
#pragma once

#include <SDL/SDL.h>

// Needs MakeBitmaps; the caller frees the result.
SDL_Surface* MakeContactSheet();
