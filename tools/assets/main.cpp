// kestrune-assets OUTDIR: draws every bitmap and synthesises every sound the game loads,
// into OUTDIR/graphics/*.bmp and OUTDIR/sounds/*.wav, the desktop icon OUTDIR/kestrune.png,
// and OUTDIR/contact-sheet.bmp for review. Needs no display and no audio device; every
// run writes the same bytes.
#include "catalog.h"
#include "icon.h"
#include "sheet.h"
#include "sounds.h"

#include <SDL/SDL.h>
#include <SDL/SDL_gfxPrimitives.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

bool MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
  std::fprintf(stderr, "kestrune-assets: cannot create %s\n", path.c_str());
  return false;
}

bool SaveBitmap(SDL_Surface* image, const std::string& path) {
  if (image && SDL_SaveBMP(image, path.c_str()) == 0) return true;
  std::fprintf(stderr, "kestrune-assets: cannot write %s\n", path.c_str());
  return false;
}

bool WriteAll(const std::string& out) {
  if (!MakeFolder(out) || !MakeFolder(out + "/graphics") || !MakeFolder(out + "/sounds")) return false;
  for (const TBitmap& b : Bitmaps)
    if (!SaveBitmap(b.Image, out + "/graphics/" + b.Name + ".bmp")) return false;
  for (int i = 0; i < SoundCount; i++) {
    std::string path = out + "/sounds/" + SoundNames[i] + ".wav";
    if (!WriteWav(path, MakeSound(i))) {
      std::fprintf(stderr, "kestrune-assets: cannot write %s\n", path.c_str());
      return false;
    }
  }
  SDL_Surface* icon = MakeDesktopIcon();
  const bool iconWritten = WritePng(icon, out + "/kestrune.png");
  SDL_FreeSurface(icon);
  if (!iconWritten) {
    std::fprintf(stderr, "kestrune-assets: cannot write %s/kestrune.png\n", out.c_str());
    return false;
  }
  SDL_Surface* sheet = MakeContactSheet();
  bool saved = SaveBitmap(sheet, out + "/contact-sheet.bmp");
  SDL_FreeSurface(sheet);
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kestrune-assets OUTDIR\n");
    return 2;
  }
  MakeBitmaps();
  bool written = WriteAll(argv[1]);
  FreeBitmaps();
  gfxPrimitivesSetFont(nullptr, 0, 0);  // releases the font's glyph cache
  return written ? 0 : 1;
}
