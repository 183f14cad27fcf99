// The world view: the scrolled background, the units on the draw list with their
// sprites, rings, queue lengths and flashes, the beams, the blasts and order markers,
// and the fog. It empties the draw and beam lists every frame and counts the effects
// down; the lists themselves live with the game state.
#pragma once

#include <cstdint>

// Composes the whole frame and shows it. Draws nothing when there is no screen (a
// failed mode switch, the loop is about to end).
void DrawFrame();
// Everything DrawFrame puts on the screen, panels and pointer included, without showing it.
// Under dark fog all over, on the picture the last such frame left, only what that frame
// drew over the dark view and the panel is put back before this one draws.
void ComposeFrame();
void DrawUnits();
void DrawUnit(uint16_t slot);
// The sprite direction 0..7 for a heading, counter-clockwise from east in steps of
// 45 degrees; -1 for a heading no sprite exists for.
int HeadingDirection(int16_t heading);
void AddBeam(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t color);
void DrawBeams();
void DrawEffects();
// A rally-point mark: a square with its diagonals, centred on the world point.
void DrawMarker(int16_t x, int16_t y, uint32_t color);
void DrawFog();
// What a frame does to the shared lists and the minimap, without drawing them: for a
// headless run that composes only its last frame, so that lists, effect timers and the
// minimap stay as in the game.
void SkipFrame();
