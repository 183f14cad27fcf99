// Watching a replay in the game's window: the recorded match played again, seen as a
// spectator with a view and a speed of his own (ui/viewer); nobody gives orders.
// It owns nothing.
#pragma once

#include "app/cmdline.h"

// Plays the replay file to its end and until the spectator quits (Escape, then Space),
// in the display mode the command line asks for. Returns the program's exit status: 1,
// with the reason on standard error, when the file is refused or the window fails.
int WatchReplay(const char* path, const TCommandLine& line);
// Sets the loaded Replay going as the viewer does: the match laid out as it began, its
// first snapshot taken, the spectator at 1x over the whole map lit, and the view his,
// not the recorded fog's.
void StartWatching();
// One pass of the viewer without its wait (and without the scout, which plays ahead in
// the wait): the spectator's input, the frame's ticks or the seek he asked for, and the
// frame drawn with the legend and shown.
void WatchFrame();
// Watches the matches of the server that --watch names, live and without a seat, from
// the lobby's wait through every match, until the spectator quits. Returns the exit
// status: 1 when the window or the endpoint fails.
int WatchLive(const TCommandLine& line);
// After each tick of the watcher: what it took of the server's replay goes into the
// copy's file, when the settings say the game records ("rec"), and a server that records
// nothing is said once for each match.
void KeepWatchedReplay();
