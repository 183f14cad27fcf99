// The side panel's frame and the build buttons. The panel code prints its numbers and
// texts at fixed places; this art keeps those places dark and puts an icon or a label
// beside each so that every number says what it counts.
#pragma once

#include <SDL/SDL.h>

constexpr int PanelWidth = 161, PanelHeight = 600;
// Button images: [0] Factory and Turel at (0, 201), [1] Tick and Tank at (81, 201),
// [2] cancel at (121, 241); each fills its cells of the 40-pixel grid.
constexpr int ButtonWidths[3] = {80, 79, 39};
constexpr int ButtonHeight = 39;

SDL_Surface* MakePanelImage();
SDL_Surface* MakeButtonImage(int index);
