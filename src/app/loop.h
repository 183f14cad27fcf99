// The main loop: one frame and one tick per pass, each pass lasting at least 16 ms.
#pragma once

// Runs while Running is set; it is tested before every pass.
void MainLoop();
