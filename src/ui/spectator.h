// The spectator's input while a replay plays in the window: his keys (speed, hold, the
// view of a seat or of the whole map, statistics, quit), the camera (arrows, screen
// edges, a click on the minimap) and the wheel over the seat list, on the key states of
// ui/keys. Nobody gives orders or types commands here. This module owns the spectator's
// speed, hold and view, and whether the replay has played out.
#pragma once

#include <cstdint>

constexpr uint8_t FastestReplaySpeed = 8;
extern uint8_t ReplaySpeed;  // ticks per frame: 1, 2, 4 or 8
extern bool ReplayHeld;      // the spectator's own pause; the match's pause is in the file
extern bool ReplayOver;      // every recorded tick has been played
extern uint8_t ViewSeat;     // 0: the whole map lit; else the fog as that seat's team sees it

// The spectator's state as a replay begins: at 1x, not held, not over, the whole map lit.
void StartSpectating();
// The input pass of a replay's frame: ages the key states, drains the event queue and
// acts on every event in it, then scrolls and clamps the camera. F12 asks for the
// screenshot (ScreenshotWanted) for the viewer to take.
void SpectatorInput();
// The whole map lit (seat 0), or the fog of the seat's team as it stands now with the
// view on the seat's base, its first Factory or else where it began; the seat then
// becomes the one the banner speaks for. A seat with nobody in it is refused.
void ShowView(uint8_t seat);
