// The spectator's input while a replay plays in the window: his keys (speed, hold, the
// view of a seat or of the whole map, seeks, statistics, quit), the camera (arrows, screen
// edges, a click on the minimap), the time bar and the wheel over the seat list, on the
// key states of ui/keys. Nobody gives orders or types commands here. This module owns the
// spectator's speed, hold and view, the seek he asks for, and whether the replay has
// played out; whether a live match is watched is in ui/keys.
#pragma once

#include <cstdint>

constexpr uint8_t FastestReplaySpeed = 64;
constexpr uint32_t SeekStep = 600;  // ticks a Ctrl+arrow steps: ten seconds of play
// The time bar along the bottom of the world view: the strip a click or a drag seeks on,
// and the bar within it, whose ends (inclusive) stand for the start and the end.
constexpr int16_t TimeBarTop = 578, TimeBarBottom = 595;  // clear of the bottom edge's scroll band
constexpr int16_t TimeBarLeft = 224, TimeBarRight = 736;
extern uint8_t ReplaySpeed;  // ticks per frame: 1, 2, 4 ... 64
extern bool ReplayHeld;      // the spectator's own pause; the match's pause is in the file
extern bool ReplayOver;      // every recorded tick has been played
extern uint8_t ViewSeat;     // 0: the whole map lit; else the fog as that seat's team sees it
extern bool SeekWanted;      // the spectator asks for the moment after SeekTarget ticks
extern uint32_t SeekTarget;
extern bool TimeBarHeld;  // the left button went down on the time bar and is still down

// The spectator's state as a replay begins: at 1x, not held, not over, the whole map lit.
void StartSpectating();
// The spectator's state as a live watch begins: StartSpectating's, and WatchingLive.
void StartLiveWatch();
// The input pass of a replay's frame: ages the key states, drains the event queue and
// acts on every event in it, then scrolls and clamps the camera. F12 asks for the
// screenshot (ScreenshotWanted) for the viewer to take.
void SpectatorInput();
// The whole map lit (seat 0), or the fog of the seat's team as it stands now with the
// view on the seat's base, its first Factory or else where it began; the seat then
// becomes the one the banner speaks for. A seat with nobody in it is refused.
void ShowView(uint8_t seat);
// The fog of the view as it stands now, for the spectator's seat (or all lit), after a seek.
void LightView();
// The tick a point of the time bar stands for, from 0 at its left end to the replay's
// length at its right end; beyond the ends, the ends.
uint32_t TimeBarTick(int16_t x);
// Where the tick lies on the time bar.
int16_t TimeBarX(uint32_t tick);
