// Start-up and shutdown of the whole program, the display-mode switch, the surfaces
// and scratch records that live from start-up to shutdown, and the colour palette.
// This module owns the surfaces below; the graphics loader owns the bitmaps.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "core/palette.h"
#include "core/state.h"

constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;
constexpr int ScreenDepth = 32;

extern SDL_Surface* ScreenSurface;       // 800 x 600 x 32, replaced by every mode switch
extern SDL_Surface* PanelSurface;        // 161 x 600, the side panel
extern SDL_Surface* MinimapSurface;      // 159 x 159
extern SDL_Surface* PlaceholderSurface;  // 1 x 1, stands in for every surface that failed
extern SDL_Event* EventBuffer;
extern SDL_Rect* BlitRect;
extern bool Fullscreen;  // the mode in use once start-up has run

// The call that sets the video mode. A test puts a failing one here to see how the
// program survives a display that refuses a mode.
using TSetVideoMode = SDL_Surface* (*)(int width, int height, int bpp, Uint32 flags);
extern TSetVideoMode SetVideoMode;

// Indexed by the match outcome 1 (defeat) or 2 (victory).
constexpr uint32_t OutcomeColors[3] = {0, ColorRed, ColorLightGreen};
// Indexed by whether a label is active: grey or white.
constexpr uint32_t StateColors[2] = {ColorGrey, ColorWhite};

// Brings everything up; on return Running says whether the main loop may run.
void StartUp();
// Releases everything in a fixed order; safe after a start-up that failed anywhere.
void ShutDown();
// Flips Fullscreen and sets that mode. When a switch at run time fails, the previous
// mode is set again; if that fails too, Running is cleared and the loop ends.
void ToggleVideoMode();
// Frees the surface unless it is null or the placeholder.
void ReleaseSurface(SDL_Surface* surface);
