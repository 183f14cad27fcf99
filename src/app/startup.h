// Start-up and shutdown of the game: every service of the front end brought up in a
// fixed order before the main loop, and released in a fixed order after it.
#pragma once

// Brings everything up; on return Running says whether the main loop may run.
void StartUp();
// Releases everything in a fixed order; safe after a start-up that failed anywhere.
void ShutDown();
