// The desktop icon and the PNG writer.
#include "icon.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "canvas.h"
#include "units.h"

namespace {

using TBytes = std::vector<uint8_t>;

void Big32(TBytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

uint32_t Crc32(const uint8_t* data, size_t n) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

// Length, type, data and the CRC of type and data.
void Chunk(TBytes& png, const char* type, const TBytes& data) {
  Big32(png, uint32_t(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Big32(png, Crc32(png.data() + start, png.size() - start));
}

// A zlib stream of stored blocks: no compression, which every reader must accept.
TBytes StoredZlib(const TBytes& raw) {
  TBytes z = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    z.push_back(at + n == raw.size() ? 1 : 0);  // the last block is marked final
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;  // Adler-32 of the raw data
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Big32(z, b << 16 | a);
  return z;
}

}  // namespace

SDL_Surface* MakeDesktopIcon() {
  constexpr int S = DesktopIconSize;
  TCanvas c = NewCanvas(S, S, ColorEdge);
  FillBoxGradient(c, 2, 2, S - 3, S - 3, Rgb(52, 64, 82), Rgb(18, 22, 30));
  SetFrame(c, S / 2.0, S / 2.0 + 1, 45, 1.5);
  FillCircle(c, 0, 0, 17, Rgb(200, 44, 40));  // the red of the first seat
  c.Window = ColorCharge;
  DrawTank(c, 0);
  SDL_Surface* out = FinishOpaque(c);
  FreeCanvas(c);
  return out;
}

bool WritePng(SDL_Surface* image, const std::string& path) {
  if (!image) return false;
  TBytes raw;  // each row: filter type 0, then R, G, B per pixel
  for (int y = 0; y < image->h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < image->w; ++x) {
      const uint32_t c = GetPixel(image, x, y);
      raw.push_back(uint8_t(c >> 24));
      raw.push_back(uint8_t(c >> 16));
      raw.push_back(uint8_t(c >> 8));
    }
  }
  TBytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  TBytes header;
  Big32(header, uint32_t(image->w));
  Big32(header, uint32_t(image->h));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", StoredZlib(raw));
  Chunk(png, "IEND", {});
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  return std::fclose(f) == 0 && written;
}
