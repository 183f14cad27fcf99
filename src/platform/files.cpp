// The log file and screenshots, and the paths of the asset folders.
#include "platform/files.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

bool FileExists(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "r+b");
  if (!f) return false;
  std::fclose(f);
  return true;
}

std::string AssetPath(const char* folder, const std::string& file) {
  return std::string(folder) + char(std::filesystem::path::preferred_separator) + file;
}

void LogLine(const std::string& text) {
  // A log that cannot be written means the working folder is unusable: stop at once
  // rather than play on with half the graphics silently missing.
  std::FILE* log = std::fopen("log.txt", "ab");
  if (!log) std::exit(1);
  bool written = std::fputs(text.c_str(), log) >= 0 && std::fputs("\r\n", log) >= 0;
  if (std::fclose(log) != 0 || !written) std::exit(1);
}

namespace {

std::string ScreenshotName(uint32_t n) { return "KRScr" + std::to_string(n) + ".bmp"; }

}  // namespace

bool SaveScreenshot(SDL_Surface* screen, std::string& name, std::string& reason) {
  if (!screen) {  // a display mode that could not be set leaves none
    reason = "no screen";
    return false;
  }
  // The search starts at 1 every time, so the number of a deleted shot is used again.
  uint32_t n = 1;
  while (FileExists(ScreenshotName(n))) ++n;
  name = ScreenshotName(n);
  errno = 0;
  if (SDL_SaveBMP(screen, name.c_str()) == 0) return true;
  // The system's reason ("Permission denied") says more than SDL's "Couldn't open".
  reason = errno != 0 ? std::strerror(errno) : SDL_GetError();
  return false;
}
