// Start-up and shutdown of the game: every service of the front end brought up in a
// fixed order before the main loop, and released in a fixed order after it.
#pragma once

#include <string>

#include "app/cmdline.h"

// True when every file of graphics/ and sounds/ can be read in the working folder.
// Otherwise false, after saying on standard error and in log.txt (under a heading)
// which file is the first that cannot and in which folder it was looked for: the
// program then stops before any window opens.
bool AssetsReadable();
// Brings everything up, with the command line's choices applied where the lobby would
// apply them; on return Running says whether the main loop may run. False when the
// video set-up failed, which has then been reported on standard error and in log.txt.
bool StartUp(const TCommandLine& line = {});
// After StartUp: the match of the replay at `path` (the last one left unfinished when
// empty) goes on, as the lobby's Continue does. False after saying why it cannot on
// standard error.
bool ContinueAtStart(const std::string& path);
// Releases everything in a fixed order; safe after a start-up that failed anywhere.
// The settings are saved first, with the display mode the file had unless the player
// switched away from the one this run was started in.
void ShutDown();
