// The log file and screenshots, and the paths of the asset folders.
#include "platform/files.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/startup.h"
#include "render/text.h"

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

std::string NewReplayPath() {
  std::error_code ignored;  // a folder that cannot be made shows when the file cannot be written
  std::filesystem::create_directory("replays", ignored);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
  std::string path = AssetPath("replays", std::string(stamp) + ".krr");
  for (uint32_t n = 2; std::filesystem::exists(path, ignored); ++n)
    path = AssetPath("replays", std::string(stamp) + "_" + U32ToText(n) + ".krr");
  return path;
}

static std::string ScreenshotName(uint32_t n) { return "KRScr" + U32ToText(n) + ".bmp"; }

void SaveScreenshot() {
  if (!ScreenSurface) return;
  // The search starts at 1 every time, so the number of a deleted shot is used again.
  uint32_t n = 1;
  while (FileExists(ScreenshotName(n))) ++n;
  SDL_SaveBMP(ScreenSurface, ScreenshotName(n).c_str());  // a shot that cannot be written is lost
}
