// The recorder.
#include "replay/record.h"

#include <cstdio>

#include "core/digest.h"
#include "core/state.h"
#include "replay/format.h"

bool RecordMatches = true;
std::string RecordingPath;

namespace {

std::FILE* RecordingFile = nullptr;
// Big enough for more than a second of the busiest match, so that only the flush at
// each mark writes and the file always ends on a whole record.
char RecordingBuffer[1 << 16];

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
  if (written) return;
  std::fprintf(stderr, "kestrune: cannot write the replay %s; recording stopped\n", RecordingPath.c_str());
  Close();
}

}  // namespace

bool StartRecording(const std::string& path) {
  Close();
  RecordingFile = std::fopen(path.c_str(), "wb");
  if (!RecordingFile) {
    std::fprintf(stderr, "kestrune: cannot create the replay %s\n", path.c_str());
    return false;
  }
  std::setvbuf(RecordingFile, RecordingBuffer, _IOFBF, sizeof RecordingBuffer);
  RecordingPath = path;
  TReplayHeader header;
  CaptureHeader(header);
  TReplayBytes bytes;
  EncodeHeader(header, bytes);
  Write(bytes, true);
  return RecordingFile != nullptr;
}

void RecordInput(const TInput& input) {
  if (!RecordingFile) return;
  TReplayBytes bytes;
  switch (input.Kind) {
    case InputBegin:
      return;  // the header was written by StartRecording
    case InputClock:
      if (input.Tick % ReplayMarkEvery != 0) return;
      EncodeRecord(input, "", 0, bytes);
      Write(bytes, true);
      return;
    case InputEnd:
      EncodeRecord(input, "", StateDigest(), bytes);
      Write(bytes, true);
      Close();
      return;
    default:
      EncodeRecord(input, input.Seat <= MaxSeat ? Players[input.Seat].Name : "", 0, bytes);
      Write(bytes, false);
      return;
  }
}
