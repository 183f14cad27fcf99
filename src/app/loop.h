// The main loop: one frame and one tick per pass, each pass lasting at least 16 ms.
#pragma once

// Runs while Running is set; it is tested before every pass.
void MainLoop();
// The pass's tick. A single-player match stands still from its outcome until the
// lobby's Reset, the outcome and the summary on screen, and its replay ends at the
// outcome; every other match ticks on as SimTick has it.
void LoopTick();
