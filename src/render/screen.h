// The window: the video set-up, the display-mode switch, the surfaces and scratch
// records that live from start-up to shutdown, and the colour tables drawn with.
// This module owns the surfaces below; the graphics loader owns the bitmaps.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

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

// The call that sets the video mode. A test puts a failing one here to see how the
// program survives a display that refuses a mode.
using TSetVideoMode = SDL_Surface* (*)(int width, int height, int bpp, Uint32 flags);
extern TSetVideoMode SetVideoMode;

// Indexed by the match outcome 1 (defeat) or 2 (victory).
constexpr uint32_t OutcomeColors[3] = {0, ColorRed, ColorLightGreen};
// Indexed by whether a label is active: grey or white.
constexpr uint32_t StateColors[2] = {ColorGrey, ColorWhite};

// Why the game must not start on the display it has, or empty when it may. `chosen` is
// SDL_VIDEODRIVER (null when unset): a driver the player chose is his to choose, but
// left to itself SDL falls back from a missing display to drivers that draw the game
// in characters on the terminal. So with no choice made: no DISPLAY is a fault before
// SDL's video starts (`picked` null), and a text-mode driver SDL `picked` is one after.
std::string VideoFault(const char* chosen, const char* display, const char* picked);
// SDL's video, the window in the mode after Fullscreen (the settings hold the opposite
// of the saved mode), the off-screen surfaces and the scratch records; false when
// there is nothing to show anything on (SDL_GetError then says why, a VideoFault too).
bool OpenVideo();
// Frees the screen, panel and minimap surfaces; the bitmaps may still share the
// placeholder, so CloseVideo frees that once they are gone.
void ReleaseScreens();
void CloseVideo();
// Flips Fullscreen (kept with the settings) and sets that mode. When a switch at run
// time fails, the previous mode is set again; if that fails too, Running is cleared
// and the loop ends.
void ToggleVideoMode();
// Frees the surface unless it is null or the placeholder.
void ReleaseSurface(SDL_Surface* surface);
