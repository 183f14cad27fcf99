// Continuing a match left before its outcome: its replay played to its last tick out of
// sight, then the match going on live from there and recorded into the same file. This
// module owns nothing: the match is the game state's, the file the recorder's.
#pragma once

#include <cstdint>
#include <string>

// Plays the replay at `path`, of a match of `gameType` (GameSingle or GameServer), to its
// last tick and leaves its match running under that game type, paused by the local seat,
// the file recording on from its last tick. False, with the reason naming the file, when
// it cannot be continued: it does not load, another version recorded it, it is another
// game type's, it was played to its outcome or no longer plays to its end, or it cannot be
// written; the game is then reset as it was, and the file is no longer the unfinished one.
bool ContinueMatch(const std::string& path, uint8_t gameType, std::string& reason);
