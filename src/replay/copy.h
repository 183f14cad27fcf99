// A replay copied byte for byte from the recording of another machine, as a spectator
// receives the server's file part by part. This module owns the file the copy goes into.
#pragma once

#include <cstdint>
#include <string>

extern std::string CopyPath;  // the copy being written; empty while none is

// What a tick took: `begun` starts a new copy, in a new file of replays/ named as the
// game names its own recordings; the bytes go on the end of the copy (one that cannot be
// written is given up and removed); `ended` closes it, kept to its first `whole` bytes.
void KeepCopy(bool begun, const uint8_t* bytes, int count, bool ended, uint32_t whole);
// The copy is closed and cut to its first `whole` bytes, removed when that is none of them.
void EndCopy(uint32_t whole);
