// The recorder: writes the replay of the match under way as it runs, from the inputs
// the tick hands out, flushing every second of play so that a crash loses at most that
// second. This module owns the file being written.
#pragma once

#include <cstdint>
#include <string>

#include "core/inputs.h"

extern bool RecordMatches;         // the game records every match it runs ("rec", on by default)
extern std::string RecordingPath;  // the file being written; empty while none is
// The bytes of that file (or of the last one closed) written out at its last flush: a
// reader of its own sees whole records up to there.
extern uint32_t RecordingFlushed;
// The replay of the last single-player match left before its outcome, which the lobby
// offers to continue ("cont" in cfg); empty when there is none.
extern std::string UnfinishedMatch;

// "replays/2026-12-18_153000.krr" for a match that starts now, the folder made when
// missing; a second match in the same second is "..._153000_2.krr", and so on.
std::string NewReplayPath();
// Opens `path` and writes the header of the match StartMatch has just laid out. False,
// with a line on standard error, when the file cannot be written; the match plays on.
bool StartRecording(const std::string& path);
// Opens `path` to write on from byte `at`, what lies after it cut away: a continued match
// records into the file it was played from. False, with a line on standard error, when
// the file cannot be written; the match plays on.
bool ResumeRecording(const std::string& path, size_t at);
// Writes the input into the open replay; the end closes it. Nothing while none is open.
void RecordInput(const TInput& input);
// A game's or server's recording: every match it runs goes into a new file of
// replays/, unless RecordMatches is off; a replay being played is not recorded again.
void RecordMatchInput(const TInput& input);
