// The asset tool's output as the game meets it: every file it loads, sizes that fit where
// they are drawn, colour keys that cut away only the background, distinct facings and
// frames, sounds that SDL_mixer accepts in the game's format, and the same bytes every run.
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const SoundFiles[] = {"alarm", "explode", "lighting", "lighting2", "t_laser", "tick_a"};

// The 49 names the game loads.
std::vector<std::string> BitmapNames() {
  std::vector<std::string> names = {"panel", "cursor", "factory", "icou1", "icou2", "turel", "mnrl", "back"};
  for (int i = 0; i < 4; i++) names.push_back("ef" + std::to_string(i));
  for (int i = 0; i < 4; i++) names.push_back("efb" + std::to_string(i));
  for (int i = 0; i < 6; i++) names.push_back("fab" + std::to_string(i));
  for (int f = 0; f < 2; f++)
    for (int d = 0; d < 4; d++) names.push_back("tank" + std::to_string(f) + "_" + std::to_string(d));
  for (int f = 0; f < 2; f++)
    for (int d = 0; d < 8; d++) names.push_back("tick" + std::to_string(f) + "_" + std::to_string(d));
  for (int i = 0; i < 3; i++) names.push_back("b" + std::to_string(i));
  return names;
}

// Runs the tool into a fresh folder once per process and run number (0 or 1).
const fs::path& Output(int run) {
  static fs::path folders[2];
  if (folders[run].empty()) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    char pattern[] = "/tmp/kestrune-assets-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    folders[run] = made ? made : "/nonexistent";
    std::string command = std::string("'") + KESTRUNE_ASSETS_TOOL + "' '" + folders[run].string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  return folders[run];
}

struct TImage {
  int W = 0, H = 0;
  std::vector<uint32_t> Pixels;  // 0xRRGGBB, row by row
  uint32_t At(int x, int y) const { return Pixels[size_t(y) * W + x]; }
};

TImage LoadImage(const std::string& name) {
  TImage image;
  std::string path = (Output(0) / "graphics" / (name + ".bmp")).string();
  SDL_Surface* s = SDL_LoadBMP(path.c_str());
  EXPECT_NE(s, nullptr) << path;
  if (!s) return image;
  image.W = s->w;
  image.H = s->h;
  SDL_LockSurface(s);
  int bpp = s->format->BytesPerPixel;
  for (int y = 0; y < s->h; y++)
    for (int x = 0; x < s->w; x++) {
      const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * bpp;
      uint32_t raw = 0;
      for (int b = 0; b < bpp; b++) raw |= uint32_t(p[b]) << (8 * b);
      uint8_t r, g, bl;
      SDL_GetRGB(raw, s->format, &r, &g, &bl);
      image.Pixels.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | bl);
    }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return image;
}

// The transparent colour as the game picks it.
uint32_t KeyOf(const std::string& name, const TImage& image) {
  return name == "cursor" ? image.At(0, image.H - 1) : image.At(0, 0);
}

// Drawn (not key) pixels of a keyed sprite.
std::vector<bool> Mask(const std::string& name) {
  TImage image = LoadImage(name);
  uint32_t key = KeyOf(name, image);
  std::vector<bool> mask;
  for (uint32_t p : image.Pixels) mask.push_back(p != key);
  return mask;
}

// The mask of a square sprite turned 90 degrees counter-clockwise on the screen.
std::vector<bool> TurnLeft(const std::vector<bool>& mask, int n) {
  std::vector<bool> turned(mask.size());
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) turned[size_t(n - 1 - x) * n + y] = mask[size_t(y) * n + x];
  return turned;
}

// Shared drawn area over joint drawn area.
double Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); i++) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either ? double(both) / either : 1.0;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le(const std::string& d, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes && at + i < d.size(); i++) v |= uint32_t(uint8_t(d[at + i])) << (8 * i);
  return v;
}

class AssetsTest : public testing::Test {
 protected:
  static void TearDownTestSuite() {
    for (int run = 0; run < 2; run++) {
      std::error_code ignored;
      fs::remove_all(Output(run), ignored);
    }
  }
};

TEST_F(AssetsTest, WritesEveryFileTheGameLoads) {
  std::vector<std::string> names = BitmapNames();
  ASSERT_EQ(names.size(), 49u);
  for (const std::string& name : names) {
    SDL_Surface* s = SDL_LoadBMP((Output(0) / "graphics" / (name + ".bmp")).c_str());
    EXPECT_NE(s, nullptr) << name;
    SDL_FreeSurface(s);
  }
  for (const char* sound : SoundFiles)
    EXPECT_TRUE(fs::is_regular_file(Output(0) / "sounds" / (std::string(sound) + ".wav"))) << sound;
  SDL_Surface* sheet = SDL_LoadBMP((Output(0) / "contact-sheet.bmp").c_str());
  ASSERT_NE(sheet, nullptr);
  EXPECT_GT(sheet->w * sheet->h, 800 * 600);
  SDL_FreeSurface(sheet);
}

TEST_F(AssetsTest, SizesFitWhereTheyAreDrawn) {
  // Square sprites of each family, all members the size of the first (only its half width is kept).
  struct TFamily {
    std::vector<std::string> Names;
    int Min, Max;
  };
  std::vector<TFamily> families = {{{"factory"}, 70, 82}, {{"turel"}, 28, 36}, {{"mnrl"}, 44, 56}};
  TFamily ticks{{}, 28, 36}, tanks{{}, 30, 38}, flashes{{}, 34, 46}, bigFlashes{{}, 84, 96};
  for (const std::string& n : BitmapNames()) {
    if (n.rfind("tick", 0) == 0) ticks.Names.push_back(n);
    if (n.rfind("tank", 0) == 0) tanks.Names.push_back(n);
    if (n.rfind("ef", 0) == 0 && n[2] != 'b') flashes.Names.push_back(n);
    if (n.rfind("efb", 0) == 0) bigFlashes.Names.push_back(n);
  }
  families.insert(families.end(), {ticks, tanks, flashes, bigFlashes});
  for (const TFamily& family : families) {
    TImage first = LoadImage(family.Names[0]);
    EXPECT_GE(first.W, family.Min) << family.Names[0];
    EXPECT_LE(first.W, family.Max) << family.Names[0];
    for (const std::string& name : family.Names) {
      TImage image = LoadImage(name);
      EXPECT_EQ(image.W, image.H) << name;
      EXPECT_EQ(image.W, first.W) << name;
    }
  }

  // Blasts: square, growing from a small wisp to a big fireball.
  int previous = 0;
  for (int i = 0; i < 6; i++) {
    TImage blast = LoadImage("fab" + std::to_string(i));
    EXPECT_EQ(blast.W, blast.H) << i;
    EXPECT_GT(blast.W, previous) << i;
    previous = blast.W;
  }
  EXPECT_GE(LoadImage("fab0").W, 10);
  EXPECT_LE(previous, 82);

  TImage panel = LoadImage("panel");
  EXPECT_EQ(panel.W, 161);
  EXPECT_EQ(panel.H, 600);

  // Buttons are drawn at fixed points and must fill their cells of the 40-pixel grid
  // without spilling into the next row or column.
  struct TButton {
    const char* Name;
    int X, Y, CellRight, CellBottom;
  };
  for (const TButton& b :
       {TButton{"b0", 0, 201, 79, 239}, TButton{"b1", 81, 201, 159, 239}, TButton{"b2", 121, 241, 159, 279}}) {
    TImage image = LoadImage(b.Name);
    EXPECT_LE(b.X + image.W - 1, b.CellRight) << b.Name;
    EXPECT_LE(b.Y + image.H - 1, b.CellBottom) << b.Name;
    EXPECT_GE(b.X + image.W - 1, b.CellRight - 1) << b.Name;
    EXPECT_GE(b.Y + image.H - 1, b.CellBottom - 1) << b.Name;
  }

  for (const char* icon : {"icou1", "icou2"}) {
    TImage image = LoadImage(icon);
    EXPECT_GE(image.W, 16) << icon;
    EXPECT_LE(image.W, 24) << icon;
    EXPECT_EQ(image.W, image.H) << icon;
  }
  TImage back = LoadImage("back");
  EXPECT_EQ(back.W, back.H);
  EXPECT_GE(back.W, 64);
  EXPECT_LE(back.W, 128);
}

TEST_F(AssetsTest, KeyColourCutsAwayOnlyTheBackground) {
  // Key pixels enclosed by the drawing are see-through on purpose only within this radius
  // of the centre: where the owner's disc shows, or the open middle of a ring or a wisp.
  struct TKeyed {
    std::string Prefix;
    double Window;  // in pixels; a negative value means a fraction of the half width
  };
  const TKeyed keyed[] = {{"tick", 9},   {"tank", 4},  {"turel", 5}, {"factory", 32}, {"mnrl", 24},
                          {"efb", -0.9}, {"ef", -0.9}, {"fab", -1},  {"cursor", 0}};
  for (const std::string& name : BitmapNames()) {
    const TKeyed* rule = nullptr;
    for (const TKeyed& k : keyed)
      if (name.rfind(k.Prefix, 0) == 0) {
        rule = &k;
        break;
      }
    if (!rule) continue;
    TImage image = LoadImage(name);
    int w = image.W, h = image.H;
    uint32_t key = KeyOf(name, image);
    double window = rule->Window < 0 ? -rule->Window * (w / 2) : rule->Window;

    // Background is the key colour reachable from the border.
    std::vector<bool> outside(size_t(w) * h, false);
    std::vector<int> stack;
    for (int x = 0; x < w; x++) stack.insert(stack.end(), {x, (h - 1) * w + x});
    for (int y = 0; y < h; y++) stack.insert(stack.end(), {y * w, y * w + w - 1});
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      if (outside[i] || image.Pixels[i] != key) continue;
      outside[i] = true;
      int x = i % w, y = i / w;
      if (x > 0) stack.push_back(i - 1);
      if (x < w - 1) stack.push_back(i + 1);
      if (y > 0) stack.push_back(i - w);
      if (y < h - 1) stack.push_back(i + w);
    }
    int stray = 0, nearKey = 0, drawn = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        uint32_t p = image.At(x, y);
        if (p == key) {
          if (!outside[size_t(y) * w + x] && std::hypot(x - w / 2, y - h / 2) > window) stray++;
          continue;
        }
        drawn++;
        // A drawn pixel close to the key is a blend into it: it would show as a fringe.
        int dr = int(p >> 16) - int(key >> 16), dg = int(p >> 8 & 0xFF) - int(key >> 8 & 0xFF),
            db = int(p & 0xFF) - int(key & 0xFF);
        if (dr * dr + dg * dg + db * db < 60 * 60) nearKey++;
      }
    EXPECT_EQ(stray, 0) << name << ": key colour inside the drawing";
    EXPECT_EQ(nearKey, 0) << name << ": colours close to the key";
    EXPECT_GT(drawn, w * h / 10) << name;
    if (name == "cursor") {
      EXPECT_NE(image.At(0, 0), key) << "the tip is the top-left pixel";
    } else {
      // Nothing touches the border, so no sprite is cut off at its edge.
      int edge = 0;
      for (int i = 0; i < w; i++) edge += (image.At(i, 0) != key) + (image.At(i, h - 1) != key);
      for (int i = 0; i < h; i++) edge += (image.At(0, i) != key) + (image.At(w - 1, i) != key);
      EXPECT_EQ(edge, 0) << name;
    }
  }
}

TEST_F(AssetsTest, FacingsAndFramesAreDistinct) {
  struct TUnitImages {
    std::string Prefix;
    int Directions;
  };
  for (const TUnitImages& u : {TUnitImages{"tick", 8}, TUnitImages{"tank", 4}}) {
    std::vector<std::vector<uint32_t>> frames[2];
    for (int f = 0; f < 2; f++)
      for (int d = 0; d < u.Directions; d++)
        frames[f].push_back(LoadImage(u.Prefix + std::to_string(f) + "_" + std::to_string(d)).Pixels);
    for (int f = 0; f < 2; f++)
      for (int a = 0; a < u.Directions; a++)
        for (int b = a + 1; b < u.Directions; b++)
          EXPECT_NE(frames[f][a], frames[f][b]) << u.Prefix << f << " directions " << a << " and " << b;
    for (int d = 0; d < u.Directions; d++) EXPECT_NE(frames[0][d], frames[1][d]) << u.Prefix << " direction " << d;
  }

  // Direction 2 faces up: direction 0 turned a quarter counter-clockwise on the screen
  // (rasterising a turned outline moves a few edge pixels, hence not an exact match).
  int n = LoadImage("tick0_0").W;
  std::vector<bool> turned = TurnLeft(Mask("tick0_0"), n);
  EXPECT_GT(Overlap(turned, Mask("tick0_2")), 0.85);
  EXPECT_LT(Overlap(turned, Mask("tick0_6")), Overlap(turned, Mask("tick0_2")) - 0.2)
      << "a Tick has a front and a back";
  EXPECT_GT(Overlap(TurnLeft(turned, n), Mask("tick0_4")), 0.85);

  // A Tank image serves both a direction and its opposite, so its hull is the same both ways.
  int m = LoadImage("tank0_0").W;
  std::vector<bool> tank = Mask("tank0_0");
  EXPECT_GT(Overlap(TurnLeft(TurnLeft(tank, m), m), tank), 0.95);
  EXPECT_GT(Overlap(TurnLeft(tank, m), Mask("tank0_2")), 0.85);
}

TEST_F(AssetsTest, SoundsLoadInTheGameFormat) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 1, 1024), 0) << Mix_GetError();
  double loudest = 0, quietest = 1e9;
  for (const char* name : SoundFiles) {
    fs::path path = Output(0) / "sounds" / (std::string(name) + ".wav");
    std::string d = ReadFile(path);
    ASSERT_GE(d.size(), 44u) << name;
    EXPECT_EQ(d.substr(0, 4), "RIFF");
    EXPECT_EQ(d.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le(d, 20, 2), 1u) << name << ": PCM";
    EXPECT_EQ(Le(d, 22, 2), 1u) << name << ": mono";
    EXPECT_EQ(Le(d, 24, 4), 22050u) << name;
    EXPECT_EQ(Le(d, 34, 2), 16u) << name;
    EXPECT_EQ(d.substr(36, 4), "data");
    uint32_t bytes = Le(d, 40, 4);
    ASSERT_EQ(bytes, d.size() - 44) << name;

    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    ASSERT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
    double seconds = chunk->alen / 2.0 / 22050;
    EXPECT_GE(seconds, 0.05) << name;
    EXPECT_LE(seconds, 1.5) << name;
    Mix_FreeChunk(chunk);

    // Peak below full scale, and loudness (the loudest 20 ms) comparable across the set.
    int peak = 0;
    double window = 0;
    size_t count = bytes / 2;
    std::vector<int> samples(count);
    for (size_t i = 0; i < count; i++) {
      samples[i] = int16_t(Le(d, 44 + 2 * i, 2));
      peak = std::max(peak, std::abs(samples[i]));
    }
    for (size_t start = 0; start + 441 <= count; start += 220) {
      double sum = 0;
      for (size_t i = start; i < start + 441; i++) sum += double(samples[i]) * samples[i];
      window = std::max(window, std::sqrt(sum / 441));
    }
    EXPECT_LT(peak, 32767) << name;
    EXPECT_GT(peak, 3000) << name << " is nearly silent";
    loudest = std::max(loudest, window);
    quietest = std::min(quietest, window);
  }
  EXPECT_LT(loudest / quietest, 2.5) << "one effect is much louder than another";
  Mix_CloseAudio();
  SDL_Quit();
}

// The desktop icon is a PNG file of 64 x 64 RGB pixels: the signature, then the header.
TEST_F(AssetsTest, TheIconIsA64PixelPng) {
  const std::string png = ReadFile(Output(0) / "kestrune.png");
  ASSERT_GT(png.size(), 64u * 64 * 3);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
  EXPECT_EQ(png.substr(8, 8), std::string("\0\0\0\x0DIHDR", 8));
  EXPECT_EQ(png.substr(16, 13), std::string("\0\0\0\x40\0\0\0\x40\x08\x02\0\0\0", 13));
  EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
}

TEST_F(AssetsTest, TwoRunsWriteTheSameBytes) {
  std::vector<fs::path> files = {"contact-sheet.bmp", "kestrune.png"};
  for (const std::string& name : BitmapNames()) files.push_back(fs::path("graphics") / (name + ".bmp"));
  for (const char* sound : SoundFiles) files.push_back(fs::path("sounds") / (std::string(sound) + ".wav"));
  for (const fs::path& file : files) {
    std::string a = ReadFile(Output(0) / file), b = ReadFile(Output(1) / file);
    EXPECT_FALSE(a.empty()) << file;
    EXPECT_TRUE(a == b) << file << " differs between runs";
  }
}

}  // namespace
