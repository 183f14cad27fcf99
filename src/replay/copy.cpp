// A replay copied from another machine's recording.
#include "replay/copy.h"

#include <cstdio>
#include <filesystem>

#include "replay/record.h"

// Writes one replay copy at a time: KeepCopy begins, appends and ends in that order, so a single
// tick can do all three, and an open CopyFile marks a copy in progress.
std::string CopyPath;

namespace {

std::FILE* CopyFile = nullptr;
uint32_t CopySize = 0;

void Begin() {
  // A copy still open is closed uncut, as `whole` then equals CopySize, or removed if it got no
  // bytes.
  EndCopy(CopySize);
  CopyPath = NewReplayPath();
  CopyFile = std::fopen(CopyPath.c_str(), "wb");
  CopySize = 0;
  if (CopyFile) return;
  std::fprintf(stderr, "kestrune: cannot create the replay %s\n", CopyPath.c_str());
  CopyPath.clear();
}

void Append(const uint8_t* bytes, int count) {
  if (!CopyFile || count == 0) return;
  if (std::fwrite(bytes, 1, size_t(count), CopyFile) == size_t(count)) {
    CopySize += uint32_t(count);
    return;
  }
  std::fprintf(stderr, "kestrune: cannot write the replay %s; its copy stopped\n", CopyPath.c_str());
  // CopyFile is null from here on, so later parts are dropped until the next Begin.
  EndCopy(0);
}

}  // namespace

void KeepCopy(bool begun, const uint8_t* bytes, int count, bool ended, uint32_t whole) {
  if (begun) Begin();
  Append(bytes, count);
  if (ended) EndCopy(whole);
}

void EndCopy(uint32_t whole) {
  if (!CopyFile) return;
  std::fclose(CopyFile);
  CopyFile = nullptr;
  std::error_code ignored;  // a copy that cannot be cut or removed stays as it came
  if (whole == 0)
    std::filesystem::remove(CopyPath, ignored);
  else if (whole < CopySize)
    std::filesystem::resize_file(CopyPath, whole, ignored);
  CopyPath.clear();
}
