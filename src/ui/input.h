// Input: the SDL event queue each frame, and the pointer's place on the panel grid.
// For now only the window's close request is acted on; keys, mouse, camera and
// orders join ProcessInput as they are built.
#pragma once

#include <cstdint>

// The 40-pixel cell of the panel grid under the pointer.
extern uint8_t PanelCol, PanelRow;
extern uint8_t ScrollSpeed;  // camera step in pixels per frame
extern bool MouseScroll;     // the camera scrolls when the pointer touches a screen edge

// The input pass of a frame, run before the tick.
void ProcessInput();
// Drains the event queue into EventBuffer; a quit request clears Running.
void PollEvents();
