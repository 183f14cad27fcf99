// The bodies of the five unit kinds, drawn in the canvas's local frame (local x is the
// facing, one unit is one pixel at scale 1, (0, 0) is the unit's centre). Sprites, the
// Factory's product icons, the panel and the build buttons all draw from these, so a
// Tick looks the same everywhere. See-through parts are painted in the canvas's Window.
#pragma once

#include "canvas.h"

// Radius of the owner's disc drawn under each kind; the see-through parts stay inside it.
constexpr double TickDisc = 9, TankDisc = 4, TurelDisc = 5, FactoryDisc = 32, GeneratorDisc = 24;

// frame 0 walking, 1 striking with the mandibles open and the front claws forward.
void DrawTick(TCanvas& canvas, int frame);
// Twin-ended: the same forward and backward. Frames differ in the tread links.
void DrawTank(TCanvas& canvas, int frame);
void DrawTurel(TCanvas& canvas);
void DrawFactory(TCanvas& canvas);
void DrawGenerator(TCanvas& canvas);
