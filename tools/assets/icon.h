// The desktop icon: a Tank on a seat's disc over a dark tile, 64 x 64, written as a PNG
// file, the format desktops take for application icons.
#pragma once

#include <SDL/SDL.h>

#include <string>

constexpr int DesktopIconSize = 64;

// The caller owns the result.
SDL_Surface* MakeDesktopIcon();
// An 8-bit RGB PNG of the surface, its image data in stored (uncompressed) deflate
// blocks; false when the file cannot be written.
bool WritePng(SDL_Surface* image, const std::string& path);
