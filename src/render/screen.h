// The window: the video set-up, the display-mode switch with the picture's scale, the
// surfaces and scratch records that live from start-up to shutdown, the picture shown
// and the pointer mapped back to it, the picture's ground and what is drawn over it,
// and the colour tables drawn with. This module owns the surfaces below and the record
// of what was drawn on them; the graphics loader owns the bitmaps.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "core/palette.h"
#include "core/state.h"
#include "render/scale.h"

constexpr int ScreenDepth = 32;

// The picture the game draws on, 800 x 600 x 32: a surface of its own that PresentScreen
// copies or scales onto the video surface, at 800 x 600 too, so that a frame like the
// one before costs the X server nothing. Null when the last mode switch failed.
extern SDL_Surface* ScreenSurface;
extern SDL_Surface* VideoSurface;  // what SDL shows, replaced by every mode switch
extern TPlacement Placement;       // where the picture lies on the video surface
// The desktop's size as SDL told it before the first mode was set; 0 x 0 when the
// driver does not know it. Full screen uses it as it stands, with no mode change.
extern int DesktopWidth;
extern int DesktopHeight;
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
// SDL's video, the desktop's size, the window in the mode after Fullscreen (the
// settings hold the opposite of the saved mode), the off-screen surfaces and the scratch
// records; false when there is nothing to show anything on (SDL_GetError then says why,
// a VideoFault too).
bool OpenVideo();
// Frees the screen, panel and minimap surfaces; the bitmaps may still share the
// placeholder, so CloseVideo frees that once they are gone.
void ReleaseScreens();
void CloseVideo();
// Flips Fullscreen (kept with the settings) and sets that mode: a window of ShownScale
// times the picture, or full screen at the desktop's size with the picture scaled by the
// whole factor and, when FullscreenFit asks, smoothly to fit (at 800 x 600, as ever,
// when the desktop is unknown or smaller). When a switch at run time fails, the previous
// mode is set again; if that fails too, Running is cleared and the loop ends.
void ToggleVideoMode();
// The window's scale: WindowScale, or when that is 0 the largest the desktop holds.
int ShownScale();
// Shows the picture: its rows that changed since the last present are scaled onto the
// video surface and sent (all of them after a mode switch). After a frame that only put
// its ground back and drew over it, only the columns it put back and drew are compared.
void PresentScreen();

// The picture's ground: under dark fog all over, the fog's black over the world view and
// the panel surface at the top-left corner, the same from frame to frame. While it is
// laid, the drawing primitives mark what they draw over it (on the panel surface too,
// which the picture then no longer shows as it stands), so that the next frame puts
// back and compares only that. Whoever draws on the picture by other means forgets the
// ground first: the next frame is then composed and compared whole. The panel surface is
// drawn on by the primitives alone.
struct TSpan {
  int16_t Left, Right;  // columns Left..Right - 1 of a row; none when Left >= Right
};
extern bool GroundLaid;
extern TSpan DrawnSpans[ScreenHeight];  // by rows, where the picture may differ from its ground
// The view is the fog's black all over: from here on the picture is its ground, but
// for the panel, which is still to be shown on it. Nothing is laid when the panel does
// not copy byte for byte onto the picture.
void LayGround();
void ForgetGround();
// Columns left..right - 1 of rows top..bottom - 1 of `surface` drawn on; nothing unless
// the surface is the picture or the panel.
void MarkDrawn(const SDL_Surface* surface, int left, int top, int right, int bottom);
// All of `source` copied with its top-left corner at (x, y). The same opaque image over
// the whole panel, as every composition of it begins, changes it only where the last
// composition drew over the image.
void MarkBlit(const SDL_Surface* destination, int x, int y, const SDL_Surface* source);
// The ground put back wherever DrawnSpans says the picture differs from it.
void RestoreGround();
// A mouse event's position mapped in place from the video surface to the picture; false
// when it lies off the picture (on a border of the full screen), the position then the
// nearest point of the picture's edge. Other events are left as they are.
bool MapMouseEvent(SDL_Event& event);
// Frees the surface unless it is null or the placeholder.
void ReleaseSurface(SDL_Surface* surface);
// True when SDL would copy the source's bytes unchanged: no colour key or alpha, the
// same pixel layout (a palette has its own mapping), and nothing to lock.
bool CopiesPlainly(const SDL_Surface* destination, const SDL_Surface* source);
// A run of 32-bit pixels set to one value, with the widest stores of the machine also
// for a short run.
void FillPixels(uint32_t* first, int count, uint32_t value);
// Every pixel of the minimap 0, as SDL_FillRect makes it, ready for the next marks.
void ClearMinimap();
