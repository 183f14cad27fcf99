// The front end under test: a fresh temporary working folder (log.txt, screenshots
// and graphics land there), SDL's dummy video driver, and the real StartUp and
// ShutDown around every test. Pixels are read back from the software screen.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "core/palette.h"
#include "core/state.h"
#include "platform/settings.h"
#include "render/assets.h"
#include "render/screen.h"

namespace front {

inline std::filesystem::path HomeFolder;
inline std::filesystem::path WorkFolder;

// Makes and enters an empty working folder; nothing has been started yet.
inline void EnterWorkFolder() {
  HomeFolder = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  WorkFolder = pattern;
  std::filesystem::current_path(WorkFolder);
}

inline void LeaveWorkFolder() {
  std::filesystem::current_path(HomeFolder);
  std::filesystem::remove_all(WorkFolder);
}

// Starts the program as the game does, windowed, with no settings file.
inline void Start(TSetVideoMode setMode = SDL_SetVideoMode, const TCommandLine& line = {}) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SetVideoMode = setMode;
  Fullscreen = true;  // no settings file: the first switch opens a window
  WindowScale = 0;    // the largest the desktop holds, which SDL's dummy driver does not tell: 1
  FullscreenFit = true;
  StartUp(line);
}

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The colour at (x, y) of a surface as 0xRRGGBBFF, comparable with the palette.
inline uint32_t ColorAt(SDL_Surface* surface, int x, int y) {
  Uint8 r, g, b;
  SDL_GetRGB(ReadPixel(surface, uint16_t(x), uint16_t(y)), surface->format, &r, &g, &b);
  return PackColor(r, g, b, 255);
}

inline uint32_t ScreenColor(int x, int y) { return ColorAt(ScreenSurface, x, y); }

inline void FillScreen(uint32_t color) {
  SDL_FillRect(ScreenSurface, nullptr,
               SDL_MapRGB(ScreenSurface->format, uint8_t(color >> 24), uint8_t(color >> 16), uint8_t(color >> 8)));
}

// A 32-bit surface of one colour, e.g. a stand-in sprite whose pixels say which
// image was drawn.
inline SDL_Surface* SolidSurface(int w, int h, uint32_t color) {
  SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 32, 0, 0, 0, 0);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, uint8_t(color >> 24), uint8_t(color >> 16), uint8_t(color >> 8)));
  return s;
}

}  // namespace front

#include "fixture.h"

// A started front end over a fresh lobby.
class FrontTest : public GameTest {
 protected:
  void SetUp() override {
    front::EnterWorkFolder();
    front::Start();
    ASSERT_TRUE(Running) << "the front end did not start";
    GameTest::SetUp();
  }
  void TearDown() override {
    ShutDown();
    front::LeaveWorkFolder();
  }
};
