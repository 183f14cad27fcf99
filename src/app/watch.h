// Watching a replay in the game's window: the recorded match played again, seen as a
// spectator with a view and a speed of his own; nobody gives orders.
#pragma once

#include <cstdint>

#include "app/cmdline.h"

// Plays the replay file to its end and until the spectator quits (Escape, then Space),
// in the display mode the command line asks for. Returns the program's exit status: 1,
// with the reason on standard error, when the file is refused or the window fails.
int WatchReplay(const char* path, const TCommandLine& line);
// The whole map lit (seat 0), or the fog of the seat's team as it stands now with the
// view on the seat's base, its first Factory or else where it began; the seat then
// becomes the one the banner speaks for. A seat with nobody in it is refused.
void ShowView(uint8_t seat);
