// The main loop: one frame and one tick per pass, each pass lasting at least 16 ms.
#pragma once

// Runs while Running is set; it is tested before every pass.
void MainLoop();
// One pass without its wait: input, the hints, the tick (unless the help holds the
// match) and the drawn frame.
void RunFrame();
