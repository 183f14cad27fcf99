// The replay file: a header with what the match started from, then one record per
// input as the tick took it (core/inputs.h), all little-endian; the README describes
// the layout. This module encodes and decodes it and checks every byte it reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/inputs.h"
#include "core/state.h"

// Format 2 is format 1 recorded by a game with production queues; a format 1 file plays
// without them, as it was recorded.
constexpr uint16_t ReplayFormatVersion = 2;
constexpr uint16_t ReplayOldestFormat = 1;
constexpr char ReplayMagic[4] = {'K', 'R', 'R', 'P'};
constexpr uint32_t ReplayMarkEvery = 60;  // ticks between marks (and flushes): a second of play

// The least tick a record of the kind carries, for the recorder and the reader alike: an
// end record counts the ticks the match lasted, 0 for a match that ended before its first
// tick; every other record acts in a tick, and the first tick is 1.
constexpr uint32_t FirstTickOf(uint8_t kind) { return kind == InputEnd ? 0 : 1; }

struct TReplaySeat {
  uint8_t Controller, Team, ComputerLevel, Level;
  uint32_t Energy;
  int16_t BuildCooldown;
  std::string Name;
};

// The match as StartMatch laid it out, and the counters a reset leaves running.
// NOLINTNEXTLINE(bugprone-reserved-identifier): clang-tidy 14 names the loop of the implicit copy of an array member
struct TReplayHeader {
  uint16_t Format;      // the file's format version
  std::string Version;  // the game's version that recorded it
  uint8_t GameType, Mode, LocalSeat;
  uint32_t Seed;
  uint8_t Phase4, Phase30, FogColumn, FogOn, PausedBy;
  int16_t AlarmCooldown;
  TReplaySeat Seats[MaxSeat + 1];
};

struct TReplayRecord {
  TInput Input;  // Tick, Seat, Kind and the fields of the kind
  std::string Name;
  uint64_t Digest;  // of an end record
};

// A whole replay, read and checked before anything of it is played.
struct TReplay {
  TReplayHeader Header;
  std::vector<TReplayRecord> Records;  // marks and the end record left out
  bool Ended;                          // it has its end record (a crash leaves none)
  uint32_t EndTick;                    // the ticks it lasted (to its last record without an end)
  uint64_t EndDigest;                  // the state's digest at the end, when Ended
  size_t ContinueAt;                   // the byte after the records of its last tick, where a continuation writes on
};

// Room for the longest record or header.
struct TReplayBytes {
  uint8_t Data[512];
  int Size;
};

void CaptureHeader(TReplayHeader& header);
void EncodeHeader(const TReplayHeader& header, TReplayBytes& out);
// A record of the input; the name of an InputName record, the digest of an InputEnd one.
void EncodeRecord(const TInput& input, const std::string& name, uint64_t digest, TReplayBytes& out);
// False with the reason ("is truncated ...") when the bytes are not a whole, good replay.
bool DecodeReplay(const std::vector<uint8_t>& bytes, TReplay& replay, std::string& reason);
// Reads and decodes the file; the reason names the file.
bool LoadReplay(const std::string& path, TReplay& replay, std::string& reason);
