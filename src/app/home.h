// The folder the game plays in, where its settings file, log and screenshots live.
// Started in a folder that holds graphics/ and sounds/ (the build's run folder), it plays
// there. An installed game plays in the player's own folder, $XDG_DATA_HOME/kestrune
// (~/.local/share/kestrune by default), made on its first start, with the installed
// graphics and sounds linked into it under the names the game loads.
#pragma once

#include <string>

// Enters that folder; false with the reason when it cannot be made or entered. Any
// other folder (a game neither installed nor in a folder with assets) plays where it is.
bool EnterPlayFolder(std::string& fault);
