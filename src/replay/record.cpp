// The recorder.
#include "replay/record.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "core/digest.h"
#include "core/state.h"
#include "replay/format.h"
#include "replay/playback.h"

bool RecordMatches = true;
std::string RecordingPath;
uint32_t RecordingFlushed = 0;
std::string UnfinishedMatch;

namespace {

std::FILE* RecordingFile = nullptr;
// Big enough for more than a second of the busiest match, so that only the flush at
// each mark writes and the file always ends on a whole record.
char RecordingBuffer[1 << 16];
uint32_t RecordingWritten = 0;  // bytes handed to the file, flushed or not

// A single-player match ended before its outcome can be continued; one decided cannot.
void NoteUnfinished() {
  if (GameType != GameSingle) return;
  if (Outcome == 0)
    UnfinishedMatch = RecordingPath;
  else if (UnfinishedMatch == RecordingPath)
    UnfinishedMatch.clear();
}

void Close() {
  if (RecordingFile) std::fclose(RecordingFile);
  RecordingFile = nullptr;
  RecordingPath.clear();
}

// A replay that cannot be written is given up, and the match plays on.
void Write(const TReplayBytes& bytes, bool flush) {
  if (!RecordingFile) return;
  const bool written = std::fwrite(bytes.Data, 1, size_t(bytes.Size), RecordingFile) == size_t(bytes.Size) &&
                       (!flush || std::fflush(RecordingFile) == 0);
  RecordingWritten += uint32_t(bytes.Size);
  if (written && flush) RecordingFlushed = RecordingWritten;
  if (written) return;
  std::fprintf(stderr, "kestrune: cannot write the replay %s; recording stopped\n", RecordingPath.c_str());
  Close();
}

// Opens the file to record into; false, with a line saying what could not be done to it.
bool Open(const std::string& path, const char* mode, const char* what, size_t at) {
  Close();
  RecordingWritten = RecordingFlushed = uint32_t(at);
  RecordingFile = std::fopen(path.c_str(), mode);
  if (!RecordingFile) {
    std::fprintf(stderr, "kestrune: cannot %s the replay %s\n", what, path.c_str());
    return false;
  }
  std::setvbuf(RecordingFile, RecordingBuffer, _IOFBF, sizeof RecordingBuffer);
  RecordingPath = path;
  return true;
}

}  // namespace

std::string NewReplayPath() {
  std::error_code ignored;  // a folder that cannot be made shows when the file cannot be written
  std::filesystem::create_directory("replays", ignored);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
  const std::filesystem::path folder = "replays";
  std::string path = (folder / (std::string(stamp) + ".krr")).string();
  for (uint32_t n = 2; std::filesystem::exists(path, ignored); ++n)
    path = (folder / (std::string(stamp) + "_" + std::to_string(n) + ".krr")).string();
  return path;
}

bool StartRecording(const std::string& path) {
  if (!Open(path, "wb", "create", 0)) return false;
  TReplayHeader header;
  CaptureHeader(header);
  TReplayBytes bytes;
  EncodeHeader(header, bytes);
  Write(bytes, true);
  return RecordingFile != nullptr;
}

bool ResumeRecording(const std::string& path, size_t at) {
  Close();
  std::error_code fault;
  std::filesystem::resize_file(path, at, fault);
  if (!fault) return Open(path, "ab", "write on", at);
  std::fprintf(stderr, "kestrune: cannot write on the replay %s (%s)\n", path.c_str(), fault.message().c_str());
  return false;
}

void RecordInput(const TInput& input) {
  if (!RecordingFile) return;
  TReplayBytes bytes;
  switch (input.Kind) {
    case InputBegin: return;  // the header was written by StartRecording
    case InputClock:
      if (input.Tick % ReplayMarkEvery != 0) return;
      EncodeRecord(input, "", 0, bytes);
      Write(bytes, true);
      return;
    case InputEnd:
      EncodeRecord(input, "", StateDigest(), bytes);
      Write(bytes, true);
      if (RecordingFile) NoteUnfinished();
      Close();
      return;
    default:
      EncodeRecord(input, input.Seat <= MaxSeat ? Players[input.Seat].Name : "", 0, bytes);
      Write(bytes, false);
      return;
  }
}

void RecordMatchInput(const TInput& input) {
  if (input.Kind == InputBegin && RecordMatches && !ReplayPlaying) StartRecording(NewReplayPath());
  RecordInput(input);
}
