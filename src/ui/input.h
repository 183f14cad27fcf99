// Input: the SDL event queue turned into key and button states each frame, camera
// scrolling, the keyboard shortcuts, and mouse presses turned into orders. The states
// themselves are ui/keys'; the panel and lobby presses are handed to their modules.
#pragma once

#include <SDL_keysym.h>

#include <cstdint>

#include "ui/keys.h"

// The input pass of a frame, run before the tick: PollEvents, UpdateViewAndText, HandleMouse.
void ProcessInput();
// The help is open over a single-player match, which then stands still: no tick runs.
// A server's or a client's match goes on for everyone else, so it never stops for it.
bool HelpHoldsMatch();
// Ages the key states, then drains the event queue into EventBuffer and acts on it.
void PollEvents();
// Scrolls (unless paused) and clamps the camera, then runs the chat line and, while it
// is closed, the lobby's text field.
void UpdateViewAndText();
void ScrollByMouse();
void ScrollByKeys();
// The state an SDL key stands for: an arrow, Shift or Ctrl; null for any other key.
TKeyState* KeyStateOf(SDLKey sym);
// The wheel scrolls the seat list (or the servers found) wherever the pointer is; another
// button does nothing here.
void ScrollSeatList(uint8_t button);
// Mouse presses and releases of this frame: drags, double clicks, move orders, the
// minimap, and the panel's buttons and lobby rows.
void HandleMouse();
