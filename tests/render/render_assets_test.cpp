// Reading pixels in every format, loading bitmaps with keys and half widths, the
// placeholder for missing files with its log line, and the tiled background.
#include "render/assets.h"

#include <SDL_gfxPrimitives.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "front_fixture.h"
#include "platform/files.h"
#include "render/text.h"

using front::ReadFile;

// Tests of start-up loading shut the running program down, write their bitmaps and start it again,
// so that the files are read afresh. The others call the reading and loading functions directly on
// the program as the fixture left it.
class AssetsTest : public FrontTest {
 protected:
  // Writes a bitmap of one colour, optionally with a differently coloured corner pixel.
  static void WriteBitmap(const std::string& file, int w, int h, uint32_t color, int cornerX = -1, int cornerY = -1,
                          uint32_t corner = 0) {
    SDL_Surface* s = front::SolidSurface(w, h, color);
    if (cornerX >= 0) pixelColor(s, int16_t(cornerX), int16_t(cornerY), corner);
    // SDL_SaveBMP creates no folders, so the graphics folder must exist before this is called.
    ASSERT_EQ(SDL_SaveBMP(s, AssetPath("graphics", file).c_str()), 0) << file;
    SDL_FreeSurface(s);
  }

  // Every bitmap the game loads: 32 x 32 sprites keyed on magenta at (0, 0), a cursor
  // keyed on its bottom-left pixel, a Factory 75 pixels wide.
  static void WriteAllGraphics() {
    std::filesystem::create_directory("graphics");
    auto sprite = [](const std::string& file) { WriteBitmap(file, 32, 32, ColorRed, 0, 0, ColorMagenta); };
    WriteBitmap("panel.bmp", 161, 600, ColorGrey);
    WriteBitmap("cursor.bmp", 16, 16, ColorWhite, 0, 15, ColorCyan);
    for (int i = 0; i < 4; ++i) {
      sprite("ef" + std::to_string(i) + ".bmp");
      sprite("efb" + std::to_string(i) + ".bmp");
    }
    // Widths 10, 20 up to 60 give each blast a half of its own. With no corner pixel the whole
    // image is yellow, so a key taken from (0, 0) is yellow here and not magenta.
    for (int i = 0; i < 6; ++i) WriteBitmap("fab" + std::to_string(i) + ".bmp", 10 + 10 * i, 10 + 10 * i, ColorYellow);
    WriteBitmap("factory.bmp", 75, 75, ColorOrange, 0, 0, ColorMagenta);
    WriteBitmap("icou1.bmp", 20, 20, ColorBlue);
    WriteBitmap("icou2.bmp", 20, 20, ColorBlue);
    sprite("turel.bmp");
    for (int f = 0; f < 2; ++f)
      for (int d = 0; d < 4; ++d) sprite("tank" + std::to_string(f) + "_" + std::to_string(d) + ".bmp");
    // Frame tick1_5 is left out on purpose: it is the missing file whose log line and placeholder
    // are checked.
    for (int f = 0; f < 2; ++f)
      for (int d = 0; d < 8; ++d)
        if (!(f == 1 && d == 5)) sprite("tick" + std::to_string(f) + "_" + std::to_string(d) + ".bmp");
    WriteBitmap("mnrl.bmp", 48, 48, ColorCyan, 0, 0, ColorMagenta);
    for (int i = 0; i < 3; ++i) WriteBitmap("b" + std::to_string(i) + ".bmp", 40, 40, ColorGrey);
    // The single sand pixel marks where each copy of the tile begins.
    WriteBitmap("back.bmp", 64, 64, ColorOlive, 0, 0, ColorSand);
  }

  static bool KeyedOn(SDL_Surface* image, uint16_t x, uint16_t y) {
    // The flag is tested first because the colorkey field means nothing without it. Both values
    // are raw pixels in the image's own format, so the comparison also holds after a conversion.
    return (image->flags & SDL_SRCCOLORKEY) && image->format->colorkey == ReadPixel(image, x, y);
  }
};

TEST_F(AssetsTest, ReadPixelInEveryDepthAndOutside) {
  // Three pixels wide, so that rows are padded and the pitch must be used.
  for (int depth : {8, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    SDL_Surface* s = SDL_CreateRGBSurface(0, 3, 2, depth, 0, 0, 0, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->format->BitsPerPixel, depth);
    const int bytes = s->format->BytesPerPixel;
    // At 24 bits a row is 9 bytes padded to 12, so this pixel starts at byte 12 + 6 = 18; an
    // offset worked out from the width alone would give 15.
    uint8_t* at = static_cast<uint8_t*>(s->pixels) + 1 * s->pitch + 2 * bytes;  // pixel (2, 1)
    const uint8_t pattern[4] = {0x12, 0x34, 0x56, 0x78};
    std::memcpy(at, pattern, size_t(bytes));
    uint32_t expected = 0;
    std::memcpy(&expected, pattern, size_t(bytes));  // the machine's own order, as SDL stores it
    // Three bytes have no integer type of their own, so the value is spelled out with the first
    // byte lowest: 0x563412.
    if (bytes == 3) expected = 0x12 | 0x34 << 8 | 0x56 << 16;
    EXPECT_EQ(ReadPixel(s, 2, 1), expected);
    // A new surface is zeroed, so the left neighbour reads 0 unless the read strays into the
    // pattern beside it.
    EXPECT_EQ(ReadPixel(s, 1, 1), 0u);
    EXPECT_EQ(ReadPixel(s, 3, 1), 0u);  // one past the right edge
    EXPECT_EQ(ReadPixel(s, 2, 2), 0u);  // one past the bottom
    // 65535 is what -1 becomes as an unsigned 16-bit coordinate.
    EXPECT_EQ(ReadPixel(s, 65535, 65535), 0u);
    SDL_FreeSurface(s);
  }
  EXPECT_EQ(ReadPixel(nullptr, 0, 0), 0u);
}

TEST_F(AssetsTest, MissingBitmapsBecomeThePlaceholderAndAreLoggedAfterEarlierLines) {
  // The whole log is compared below, so lines from before this test must go.
  std::filesystem::remove("log.txt");
  { std::ofstream("log.txt", std::ios::binary) << "earlier run\r\n"; }
  // The stream above was closed at the end of its block, so its line is on disk before the loader
  // appends. Binary mode keeps its \r\n as written.
  EXPECT_EQ(LoadBitmap(AssetPath("graphics", "nothing.bmp")), PlaceholderSurface);
  EXPECT_EQ(LoadBitmap(AssetPath("graphics", "none.bmp")), PlaceholderSurface);
  EXPECT_EQ(ReadFile("log.txt"), "earlier run\r\ngraphics/nothing.bmp\r\ngraphics/none.bmp\r\n");
}

// Each file of the list, drawn in a width of its own, lands in the image of its name.
TEST_F(AssetsTest, EveryFileOfTheListIsLoadedIntoItsImage) {
  // The shutdown comes before the log is removed and the files are written, so that the next start
  // loads all the images anew and the log tells of that start alone.
  ShutDown();
  std::filesystem::remove("log.txt");
  std::filesystem::create_directory("graphics");
  // The width encodes the place in the list: the file at index 3 is 13 pixels wide, so an image's
  // width tells which file it came from.
  for (int i = 0; i < GraphicsCount; ++i) WriteBitmap(GraphicsFiles[i], 10 + i, 10, ColorRed);
  front::Start();
  ASSERT_TRUE(Running);
  EXPECT_FALSE(std::filesystem::exists("log.txt")) << ReadFile("log.txt");

  std::vector<std::pair<SDL_Surface*, std::string>> images = {{PanelImage, "panel.bmp"},
                                                              {CursorImage, "cursor.bmp"},
                                                              {FactoryImage, "factory.bmp"},
                                                              {TurelImage, "turel.bmp"},
                                                              {MineralImage, "mnrl.bmp"}};
  for (int i = 0; i < 4; ++i) {
    images.push_back({FlashImages[i], "ef" + std::to_string(i) + ".bmp"});
    images.push_back({BigFlashImages[i], "efb" + std::to_string(i) + ".bmp"});
  }
  for (int i = 0; i < 6; ++i) images.push_back({BlastImages[i], "fab" + std::to_string(i) + ".bmp"});
  for (int i = 1; i <= 2; ++i) images.push_back({ProductIcons[i], "icou" + std::to_string(i) + ".bmp"});
  for (int f = 0; f < 2; ++f)
    for (int d = 0; d < 8; ++d) {
      const std::string frame = std::to_string(f) + "_" + std::to_string(d) + ".bmp";
      if (d < 4) images.push_back({TankImages[f][d], "tank" + frame});
      images.push_back({TickImages[f][d], "tick" + frame});
    }
  for (int i = 0; i < 3; ++i) images.push_back({ButtonImages[i], "b" + std::to_string(i) + ".bmp"});
  // The background tile has no image to look at here; the null makes the loop below check
  // BackgroundTileW instead.
  images.push_back({nullptr, "back.bmp"});
  // 5 + 8 + 6 + 2 + 8 + 16 + 3 + 1 = 49 different names. With equal counts and every name found in
  // the list, the list can hold no file that this table lacks.
  ASSERT_EQ(images.size(), size_t(GraphicsCount));
  for (const auto& [image, name] : images) {
    SCOPED_TRACE(name);
    // Comparing with a std::string compares the characters, not the addresses.
    const auto at = std::find(GraphicsFiles, GraphicsFiles + GraphicsCount, name);
    ASSERT_NE(at, GraphicsFiles + GraphicsCount) << "not in the list";
    EXPECT_EQ(image ? image->w : BackgroundTileW, 10 + (at - GraphicsFiles));
  }
}

TEST_F(AssetsTest, LoadGraphicsKeysEverySpriteAndMeasuresHalves) {
  ShutDown();
  std::filesystem::remove("log.txt");
  WriteAllGraphics();
  front::Start();
  ASSERT_TRUE(Running);

  // Only the one missing file is logged, and it draws as the placeholder.
  EXPECT_EQ(ReadFile("log.txt"), "graphics/tick1_5.bmp\r\n");
  EXPECT_EQ(TickImages[1][5], PlaceholderSurface);
  // The frame next to the missing one shows that the placeholder replaces that one image only.
  EXPECT_NE(TickImages[1][4], PlaceholderSurface);

  EXPECT_TRUE(KeyedOn(CursorImage, 0, 15));
  EXPECT_EQ(front::ColorAt(CursorImage, 0, 15), ColorCyan);
  // One image or more from each keyed family, mostly the last of its array, so that a loop ending
  // too early would show.
  for (SDL_Surface* keyed : {FlashImages[3], BigFlashImages[0], BlastImages[5], FactoryImage, TurelImage,
                             TankImages[1][3], TickImages[0][7], MineralImage}) {
    EXPECT_TRUE(KeyedOn(keyed, 0, 0));
  }
  EXPECT_EQ(front::ColorAt(FactoryImage, 0, 0), ColorMagenta);
  // The 24-bit files are held in the screen's format, so that keyed sprites are
  // blitted run-length; the key survives the conversion.
  EXPECT_EQ(FactoryImage->format->BitsPerPixel, ScreenSurface->format->BitsPerPixel);
  // Equal depth is not enough: two 32-bit formats can still order their channels differently.
  EXPECT_EQ(FactoryImage->format->Rmask, ScreenSurface->format->Rmask);
  // SDL encodes a keyed surface at its first blit, so the flag below appears only after this call.
  // The image's own pixels are read before it, because an encoded surface must be locked to reach
  // them.
  BlitAt(ScreenSurface, 100, 100, FactoryImage);
  EXPECT_TRUE(FactoryImage->flags & SDL_RLEACCEL);
  EXPECT_EQ(front::ScreenColor(100, 100), ColorBlack);  // the keyed corner let the screen show
  // The pixel beside the corner shows that the blit did draw, and that the black one was left out
  // by the key.
  EXPECT_EQ(front::ScreenColor(101, 100), ColorOrange);
  for (SDL_Surface* opaque : {PanelImage, ProductIcons[1], ProductIcons[2], ButtonImages[0], ButtonImages[2]})
    EXPECT_FALSE(opaque->flags & SDL_SRCCOLORKEY);
  EXPECT_EQ(PanelImage->w, 161);

  EXPECT_EQ(FlashHalf, 16);
  EXPECT_EQ(BigFlashHalf, 16);
  // Halves round down: 75 / 2 = 37.
  EXPECT_EQ(FactoryHalf, 37);
  EXPECT_EQ(MineralHalf, 24);
  EXPECT_EQ(TankHalf, 16);
  EXPECT_EQ(TickHalf, 16);
  EXPECT_EQ(TurelHalf, 16);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(BlastHalf[i], 5 + 5 * i);

  // The background repeats the tile, corner pixel and all.
  EXPECT_EQ(BackgroundTileW, 64);
  EXPECT_EQ(front::ColorAt(BackgroundSurface, 0, 0), ColorSand);
  // (704, 640) is the first pixel of the twelfth tile across and the eleventh down, the last whole
  // tile of a 768 x 704 background.
  EXPECT_EQ(front::ColorAt(BackgroundSurface, 64 * 11, 64 * 10), ColorSand);
  EXPECT_EQ(front::ColorAt(BackgroundSurface, 64 * 11 + 1, 64 * 10), ColorOlive);
}

TEST_F(AssetsTest, BackgroundCoversTheViewAtAnyOffset) {
  std::filesystem::create_directory("graphics");
  // The expected sizes are 640 / tile + 2 tiles across and 600 / tile + 2 down, in whole
  // divisions: a 100 x 75 tile gives 8 and 10 tiles, 800 x 750. That leaves more than one spare
  // tile each way beyond 640 x 600. Without a file the sizes are those of a 1 x 1 tile, 642 x 602.
  struct Case {
    int tileW, tileH;  // 0 = no file
    int w, h;
  } cases[] = {{64, 64, 768, 704}, {100, 75, 800, 750}, {640, 600, 1920, 1800}, {0, 0, 642, 602}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tileW);
    // The file of the case before must go, or the case without a file would find it.
    std::filesystem::remove(AssetPath("graphics", "back.bmp"));
    if (c.tileW > 0) WriteBitmap("back.bmp", c.tileW, c.tileH, ColorOlive);
    // The surface of the case before is released first, since BuildBackground puts a new one in
    // the same variable.
    ReleaseSurface(BackgroundSurface);
    BuildBackground();
    ASSERT_NE(BackgroundSurface, nullptr);
    EXPECT_EQ(BackgroundSurface->w, c.w);
    EXPECT_EQ(BackgroundSurface->h, c.h);
    EXPECT_EQ(BackgroundSurface->format->BitsPerPixel, 32);
    uint32_t fill = c.tileW > 0 ? ColorOlive : ColorBlack;
    // The far corner is the last pixel tiling reaches, so a missing last row or column of tiles
    // would show here.
    EXPECT_EQ(front::ColorAt(BackgroundSurface, c.w - 1, c.h - 1), fill);
    EXPECT_EQ(front::ColorAt(BackgroundSurface, c.w / 2, c.h / 2), fill);
  }
}
