// A replay copied byte for byte from the recording of another machine, as a spectator
// receives the server's file part by part. This module owns the file the copy goes into.
#pragma once

#include <cstdint>
#include <string>

extern std::string CopyPath;  // the copy being written; empty while none is

// A new copy, in a new file of replays/ named as the game names its own recordings; a
// copy still open is first ended with all it has.
void BeginCopy();
// Appends the bytes to the copy; a copy that cannot be written is given up and removed.
void AppendCopy(const uint8_t* bytes, int count);
// The copy is closed and cut to its first `whole` bytes, removed when that is none of them.
void EndCopy(uint32_t whole);
