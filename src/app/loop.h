// The main loop: one pass a frame of input, the hints, the tick and the drawn frame, or
// of a live watch, at most one every 16 ms. It owns nothing.
#pragma once

// Runs while Running is set; it is tested before every pass.
void MainLoop();
// One pass without its wait: input, the hints, the pass's tick and the drawn frame; or,
// while a live match is watched, the watch's frame.
void RunFrame();
// The pass's tick. None while the help holds a single-player match; a single-player
// match stands still from its outcome until the lobby's Reset, the outcome and the
// summary on screen, and its replay ends at the outcome; every other match ticks on
// as SimTick has it.
void LoopTick();
// One frame of a live watch without its wait: the spectator's input, the tick that takes
// in what the server sent, and the frame drawn with the legend and shown. A watch begun
// at the lobby that the spectator leaves, or the server refuses, goes back to the lobby.
void WatchLiveFrame();
