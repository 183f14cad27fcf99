// The game's named colours, SDL_gfx values 0xRRGGBBAA. The simulation gives them to
// the seats and the front end draws with them; plain numbers, so both can use them.
#pragma once

#include <cstdint>

constexpr uint32_t PackColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a;
}

// Fixed for the whole run, so they are constants and nothing can read them before
// they are made.
constexpr uint32_t ColorRed = PackColor(255, 0, 0, 255);
constexpr uint32_t ColorOrange = PackColor(255, 128, 0, 255);
constexpr uint32_t ColorYellow = PackColor(255, 255, 0, 255);
constexpr uint32_t ColorSand = PackColor(240, 200, 140, 255);
constexpr uint32_t ColorLightGreen = PackColor(128, 255, 64, 255);
constexpr uint32_t ColorOlive = PackColor(120, 160, 60, 255);
constexpr uint32_t ColorCyan = PackColor(0, 230, 230, 255);
constexpr uint32_t ColorSkyBlue = PackColor(136, 172, 255, 255);
constexpr uint32_t ColorBlue = PackColor(0, 0, 255, 255);
constexpr uint32_t ColorMagenta = PackColor(255, 0, 255, 255);
constexpr uint32_t ColorViolet = PackColor(128, 0, 255, 255);
constexpr uint32_t ColorWhite = PackColor(255, 255, 255, 255);
constexpr uint32_t ColorGrey = PackColor(120, 120, 120, 255);
constexpr uint32_t ColorBlack = PackColor(0, 0, 0, 255);
constexpr uint32_t ColorShade = PackColor(0, 0, 0, 127);  // half-transparent black
