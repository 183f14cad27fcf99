// Whole frames of the world view, composed with the generated graphics on fixed scenes,
// compared by their hashes with the frames the drawing code has always made: any
// change to the blits, the fog or the units' drawing that alters one pixel shows here.
// And the frames of the main loop, which under dark fog put back only what the frame
// before drew over the view, each against the same frame composed whole.
#include <SDL_gfxPrimitives.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "app/loop.h"
#include "core/messages.h"
#include "frame/legend.h"
#include "frame/panels.h"
#include "frame/world.h"
#include "front_fixture.h"
#include "render/assets.h"
#include "render/screen.h"
#include "render/text.h"
#include "ui/chat.h"
#include "ui/hints.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/notices.h"

namespace {

// The fog of a scene: lit, fading and dark cells in turn, all of one value, or drawn
// at random (dark, fading and lit holes in one another).
enum TFogPattern { FogStripes, FogAllFading, FogAllDark, FogAllLit, FogRandom };

struct TScene {
  const char* Name;
  int16_t CameraX, CameraY;
  int Units;  // laid out over the view as the render benchmark lays them
  TFogPattern Fog;
  int16_t MouseX, MouseY;
  bool Stats;
  uint32_t Hash;  // FNV-1a of the screen's rows, from the code as it always drew
};

void FillFog(TFogPattern pattern) {
  std::mt19937 draws(5);
  for (int c = 0; c < FogCells; ++c)
    for (int r = 0; r < FogCells; ++r) {
      uint8_t& v = Fog[c * FogCells + r];
      switch (pattern) {
        case FogStripes: v = uint8_t((c + r) % 3); break;
        case FogAllFading: v = 1; break;
        case FogAllDark: v = 0; break;
        case FogAllLit: v = 2; break;
        case FogRandom: v = uint8_t(draws() % 3); break;
      }
    }
}

// Units of every kind and seat around the camera's view, half of them firing, some
// selected, flashing or producing; and 60 effects of every type.
void PlaceUnits(int count) {
  for (uint16_t i = 1; i <= count; ++i) {
    TUnit& u = Units[i];
    u = TUnit{};
    const int kind = i % 10;
    u.Kind = kind < 4    ? KindTick
             : kind < 7  ? KindTank
             : kind == 7 ? KindTurel
             : kind == 8 ? KindFactory
                         : KindGenerator;
    u.Owner = uint8_t(i % 13);
    u.Hp = u.MaxHp = 100;
    u.X = u.DrawX = int16_t(CameraX + 150 + (i * 37) % 660);
    u.Y = u.DrawY = int16_t(CameraY - 10 + (i * 53) % 620);
    u.DestX = int16_t(u.X + 30), u.DestY = int16_t(u.Y - 20);
    u.Heading = int16_t(1 + (i * 41) % 360);
    u.Steps = int16_t(i % 8);
    u.Radius = 16;
    u.SelectRadius = 17;
    u.Color = PlayerColors[u.Owner];
    u.Timer = u.Kind == KindTank ? 30 : u.Kind == KindTurel ? 40 : u.Kind == KindFactory ? 300 : int16_t(i % 31);
    u.Product = uint8_t(1 + i % 2);
    u.Target = uint16_t(1 + (i * 7) % count);
    u.Flash = uint8_t(i % 5 == 0 ? i % 31 : 0);
    u.Selected = u.Owner == LocalPlayer;
    u.Group = uint8_t(i % 3);
    DrawList[i] = i;
  }
  DrawCount = int16_t(count);
  for (int i = 1; i <= EffectCount; ++i)
    Effects[i] = count == 0 ? TEffect{}
                            : TEffect{int16_t(CameraX + 180 + i * 10), int16_t(CameraY + 20 + i * 9),
                                      int16_t(1 + i % 34), int16_t(i % 3)};
}

uint32_t ScreenHash() {
  SDL_Surface* s = ScreenSurface;
  uint32_t h = 2166136261u;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w * s->format->BytesPerPixel; ++x) h = (h ^ row[x]) * 16777619u;
  }
  SDL_UnlockSurface(s);
  return h;
}

}  // namespace

// The front end started in a folder of freshly generated graphics.
class FrameTest : public GameTest {
 protected:
  void SetUp() override {
    front::EnterWorkFolder();
    const std::string command = std::string("'") + KESTRUNE_ASSETS_TOOL + "' . > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    front::Start();
    ASSERT_TRUE(Running) << "the front end did not start";
    GameTest::SetUp();
  }
  void TearDown() override {
    ShutDown();
    front::LeaveWorkFolder();
  }
};

TEST_F(FrameTest, FixedScenesDrawTheirKnownFrames) {
  const TScene scenes[] = {
      {"400 units, mixed fog", 1000, 1000, 400, FogStripes, 300, 200, false, 497150921u},
      {"400 units, all fading", 1234, 2345, 400, FogAllFading, 500, 400, false, 200598017u},
      {"all dark, top-left corner of the map", -160, 0, 40, FogAllDark, 0, 0, false, 3567500965u},
      {"empty and lit, bottom-right corner", 4200, 4400, 0, FogAllLit, 795, 597, false, 2948790308u},
      {"random fog, view left of the map", -100, 37, 150, FogRandom, 170, 5, true, 2994873125u},
      {"random fog, odd offsets", 2222, 1111, 400, FogRandom, 640, 300, false, 2142843504u},
  };
  MatchRunning = true;
  // The side panel as a frame between two rebuilds shows it: the stored panel surface,
  // here the panel image with a mark, so that the lobby's texts play no part.
  BlitAt(PanelSurface, 0, 0, PanelImage);
  boxColor(PanelSurface, 20, 30, 60, 50, ColorYellow);
  Phase4 = 1;
  for (const TScene& scene : scenes) {
    SCOPED_TRACE(scene.Name);
    CameraX = scene.CameraX, CameraY = scene.CameraY;
    FillFog(scene.Fog);
    PlaceUnits(scene.Units);
    MouseX = scene.MouseX, MouseY = scene.MouseY;
    StatsShown = scene.Stats;
    front::FillScreen(ColorBlack);
    ComposeFrame();
    EXPECT_EQ(ScreenHash(), scene.Hash);
    EXPECT_EQ(DrawCount, 0);
  }
}

// The fading shade, drawn by the fog's own formula, against SDL_gfx's box over every
// colour a pixel can hold (with the unused fourth byte set as well).
TEST_F(FrameTest, FadingShadeIsSdlGfxsBoxForEveryColour) {
  SDL_Surface* screen = ScreenSurface;
  SDL_Surface* reference = SDL_CreateRGBSurface(0, screen->w, screen->h, 32, screen->format->Rmask,
                                                screen->format->Gmask, screen->format->Bmask, screen->format->Amask);
  ASSERT_NE(reference, nullptr);
  std::memset(Fog, 1, sizeof Fog);
  CameraX = HomeCameraX, CameraY = 0;  // the cells tile the whole view from (160, 0)
  const int viewPixels = (ScreenWidth - 160) * ScreenHeight;
  uint32_t next = 0;
  int wrong = 0;
  while (next < (1u << 24) && wrong == 0) {
    for (int y = 0; y < ScreenHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch);
      for (int x = 160; x < ScreenWidth; ++x, ++next) row[x] = (next & 0xFFFFFF) | ((next * 7) & 0xFF) << 24;
    }
    SDL_BlitSurface(screen, nullptr, reference, nullptr);
    DrawFog();
    boxColor(reference, 160, 0, ScreenWidth - 1, ScreenHeight - 1, ColorShade);
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 160; x < ScreenWidth; ++x)
        if (ReadPixel(screen, uint16_t(x), uint16_t(y)) != ReadPixel(reference, uint16_t(x), uint16_t(y))) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "in the screen of colours from " << next - viewPixels;
  SDL_FreeSurface(reference);
}

// Plain blits (no key, the screen's own format), copied row by row, against SDL's blit,
// clipped at every edge or not shown at all; BlitRect is left as SDL leaves it.
TEST_F(FrameTest, PlainBlitsCopyWhatSdlCopies) {
  SDL_Surface* screen = ScreenSurface;
  SDL_Surface* source = SDL_CreateRGBSurface(0, 90, 70, 32, screen->format->Rmask, screen->format->Gmask,
                                             screen->format->Bmask, screen->format->Amask);
  SDL_Surface* reference = SDL_CreateRGBSurface(0, screen->w, screen->h, 32, screen->format->Rmask,
                                                screen->format->Gmask, screen->format->Bmask, screen->format->Amask);
  // A failed assertion leaves the other surface to the end of the program; nothing else uses it.
  // cppcheck-suppress resourceLeak
  ASSERT_NE(source, nullptr);
  // cppcheck-suppress resourceLeak
  ASSERT_NE(reference, nullptr);
  for (int y = 0; y < source->h; ++y)
    for (int x = 0; x < source->w; ++x)
      static_cast<uint32_t*>(source->pixels)[y * source->pitch / 4 + x] = uint32_t(x * 2654435761u + y * 40503u);
  const int16_t places[][2] = {{100, 100}, {-30, -20}, {760, 560}, {-89, 300},
                               {799, 599}, {-90, 0},   {800, 10},  {0, 600}};
  for (const auto& p : places) {
    SCOPED_TRACE(testing::Message() << "at (" << p[0] << ", " << p[1] << ")");
    front::FillScreen(ColorBlack);
    SDL_FillRect(reference, nullptr, SDL_MapRGB(reference->format, 0, 0, 0));
    SDL_Rect expected{p[0], p[1], Uint16(source->w), Uint16(source->h)};
    SDL_BlitSurface(source, nullptr, reference, &expected);
    BlitAt(screen, p[0], p[1], source);
    EXPECT_EQ(BlitRect->x, expected.x);
    EXPECT_EQ(BlitRect->y, expected.y);
    EXPECT_EQ(BlitRect->w, expected.w);
    EXPECT_EQ(BlitRect->h, expected.h);
    int wrong = 0;
    for (int y = 0; y < screen->h; ++y)
      for (int x = 0; x < screen->w; ++x)
        wrong += ReadPixel(screen, uint16_t(x), uint16_t(y)) != ReadPixel(reference, uint16_t(x), uint16_t(y));
    EXPECT_EQ(wrong, 0);
  }
  SDL_FreeSurface(source);
  SDL_FreeSurface(reference);
}

namespace {

// Events as SDL delivers them, at a point of the picture shown at the window's scale.
void PushMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = Uint16(x * VideoSurface->w / ScreenWidth), e.motion.y = Uint16(y * VideoSurface->h / ScreenHeight);
  SDL_PushEvent(&e);
}
void PushButton(bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = Uint16(MouseX * VideoSurface->w / ScreenWidth),
  e.button.y = Uint16(MouseY * VideoSurface->h / ScreenHeight);
  SDL_PushEvent(&e);
}
void PushKey(SDLKey sym, bool down, uint16_t unicode = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.unicode = down ? unicode : 0;
  SDL_PushEvent(&e);
}

std::vector<uint32_t> Picture() {
  std::vector<uint32_t> pixels(size_t(ScreenWidth) * ScreenHeight);
  for (int y = 0; y < ScreenHeight; ++y)
    std::memcpy(&pixels[size_t(y) * ScreenWidth],
                static_cast<uint8_t*>(ScreenSurface->pixels) + y * ScreenSurface->pitch, 4 * ScreenWidth);
  return pixels;
}

void PutPicture(const std::vector<uint32_t>& pixels) {
  for (int y = 0; y < ScreenHeight; ++y)
    std::memcpy(static_cast<uint8_t*>(ScreenSurface->pixels) + y * ScreenSurface->pitch,
                &pixels[size_t(y) * ScreenWidth], 4 * ScreenWidth);
}

// The first pixel where two pictures differ, or "" when they are the same.
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return testing::PrintToString(i % ScreenWidth) + ", " + testing::PrintToString(i / ScreenWidth);
  return "";
}

// The window shows the picture, each pixel a block of the window's scale.
std::string VideoDifference(const std::vector<uint32_t>& picture) {
  const int scale = VideoSurface->w / ScreenWidth;
  for (int y = 0; y < VideoSurface->h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(VideoSurface->pixels) + y * VideoSurface->pitch);
    for (int x = 0; x < VideoSurface->w; ++x)
      if (row[x] != picture[size_t(y / scale) * ScreenWidth + x / scale])
        return testing::PrintToString(x / scale) + ", " + testing::PrintToString(y / scale);
  }
  return "";
}

// What composing a frame changes besides the picture.
struct TComposed {
  int16_t DrawCount, BeamCount;
  int16_t Timers[EffectCount + 1];
  uint8_t MessageShowTimer;
  std::vector<uint32_t> Minimap;
};

TComposed Composed() {
  TComposed c{DrawCount, BeamCount, {}, MessageShowTimer, {}};
  for (int i = 0; i <= EffectCount; ++i) c.Timers[i] = Effects[i].Timer;
  for (int y = 0; y < MinimapSurface->h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(MinimapSurface->pixels) + y * MinimapSurface->pitch);
    c.Minimap.insert(c.Minimap.end(), row, row + MinimapSurface->w);
  }
  return c;
}

void PutComposed(const TComposed& c) {
  DrawCount = c.DrawCount, BeamCount = c.BeamCount, MessageShowTimer = c.MessageShowTimer;
  for (int i = 0; i <= EffectCount; ++i) Effects[i].Timer = c.Timers[i];
  for (int y = 0; y < MinimapSurface->h; ++y)
    std::memcpy(static_cast<uint8_t*>(MinimapSurface->pixels) + y * MinimapSurface->pitch,
                &c.Minimap[size_t(y) * MinimapSurface->w], 4 * size_t(MinimapSurface->w));
}

bool SameComposed(const TComposed& a, const TComposed& b) {
  return a.DrawCount == b.DrawCount && a.BeamCount == b.BeamCount && a.MessageShowTimer == b.MessageShowTimer &&
         std::memcmp(a.Timers, b.Timers, sizeof a.Timers) == 0 && a.Minimap == b.Minimap;
}

// A camera whose view lies on fog cells that are all dark, its cells' edges off the
// view's; false when the map has no such place.
bool DarkPlace(int16_t& x, int16_t& y) {
  for (int c = 0; c + 12 <= FogCells; ++c)
    for (int r = 0; r + 9 <= FogCells; ++r) {
      bool dark = true;
      for (int i = 0; i < 12 && dark; ++i)
        for (int j = 0; j < 9 && dark; ++j) dark = Fog[(c + i) * FogCells + r + j] == 0;
      if (!dark) continue;
      x = int16_t(c * FogCellSize - 160 + 30), y = int16_t(r * FogCellSize + 50);
      return true;
    }
  return false;
}

// One step of the script: what is done before its frames, and whether the replay's legend
// is drawn over them as the viewer draws it.
struct TStep {
  const char* What;
  void (*Act)();
  int Frames;
  bool Legend = false;
};

}  // namespace

// A scripted run of the main loop through the lobby and a match: every frame, composed
// on the picture as the frame before left it and shown, is what the same frame composed
// whole on a picture of another colour is, the window shows it, and both leave the lists,
// effects, message timer and minimap alike. The script has the pointer over the view and
// the panel, a button's hint, notices, the chat, the statistics, the help, a drag box
// over both, the legend, a panel composed between frames, a window of twice the scale,
// and the view lit, dark and lit again.
TEST_F(FrameTest, EveryFrameIsTheFrameComposedWhole) {
  static int16_t darkX = 0, darkY = 0;
  // clang-format off
  const TStep steps[] = {
      {"the lobby at rest", [] {}, 9},
      {"the pointer over the view", [] { PushMotion(420, 260); }, 3},
      {"the pointer on the panel's edge", [] { PushMotion(152, 300); }, 2},
      {"the pointer over a button, its hint", [] { PushMotion(20, 262); }, 6},
      {"the pointer leaving the window's left edge", [] { PushMotion(0, 420); }, 3},
      {"a notice", [] { PushMotion(300, 400); AddNotice("A notice over the lower view"); }, 4},
      {"the chat line opened", [] { PushKey(SDLK_RETURN, true, '\r'); }, 3},
      {"a command typed", [] { for (const char c : std::string("-dbgp")) PushKey(SDLKey(c), true, uint16_t(c)), PushKey(SDLKey(c), false); }, 14},
      {"the command sent", [] { PushKey(SDLK_RETURN, true, '\r'); }, 3},
      {"message lines", [] { AddMessage(std::string(1, '\2') + "a line of seat two"); MessageShowTimer = 3; }, 5},
      {"the statistics", [] { PushKey(SDLK_TAB, true); }, 3},
      {"the statistics gone", [] { PushKey(SDLK_TAB, false); PushKey(SDLK_TAB, true); }, 3},
      {"the help", [] { PushKey(SDLK_F1, true); }, 4},
      {"the help closed", [] { PushKey(SDLK_F1, false); PushKey(SDLK_x, true, 'x'); }, 3},
      {"the replay's legend", [] { PushKey(SDLK_x, false); }, 3, true},
      {"the legend gone", [] {}, 2},
      {"the panel composed between frames, as a seek composes it", [] { Players[LocalPlayer].Energy = 777; ComposePanel(); }, 2},
      {"a window of twice the scale", [] { WindowScale = 2; ToggleVideoMode(); ToggleVideoMode(); }, 3},
      {"the pointer there", [] { PushMotion(600, 100); }, 3},
      {"the window back at its scale", [] { WindowScale = 1; ToggleVideoMode(); ToggleVideoMode(); }, 2},
      {"Start pressed", [] { PushMotion(120, 566); PushButton(true); }, 1},
      {"Start released: a match, lit", [] { PushButton(false); }, 6},
      {"the view moved where it is dark", [] { ASSERT_TRUE(DarkPlace(darkX, darkY)); CameraX = darkX, CameraY = darkY; }, 4},
      {"an explosion and an order under the fog", [] { AddEffect(int16_t(darkX + 400), int16_t(darkY + 300), 0, 34); AddEffect(int16_t(darkX + 300), int16_t(darkY + 200), 1, 25); }, 5},
      {"a drag in the dark view", [] { PushMotion(500, 300); PushButton(true); }, 2},
      {"the drag over the panel", [] { PushMotion(90, 450); }, 3},
      {"the drag back over the view", [] { PushMotion(700, 120); }, 2},
      {"the drag let go", [] { PushButton(false); }, 3},
      {"the statistics in the dark", [] { PushKey(SDLK_TAB, false); PushKey(SDLK_TAB, true); }, 4},
      {"the view lit again", [] { CameraX = HomeCameraX, CameraY = 0; CentreCamera(StartX[LocalPlayer], StartY[LocalPlayer]); }, 3},
      {"and dark again", [] { CameraX = darkX, CameraY = darkY; }, 6},
  };
  // clang-format on
  WindowScale = 1;
  ToggleVideoMode();
  ToggleVideoMode();
  int keptFrames = 0, keptInMatch = 0;
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.What);
    step.Act();
    for (int frame = 0; frame < step.Frames; ++frame) {
      SCOPED_TRACE(testing::Message() << "frame " << frame);
      ProcessInput();
      UpdateHints();
      LoopTick();
      const TComposed before = Composed();
      const bool kept = GroundLaid;
      ComposeFrame();
      if (step.Legend) DrawReplayLegend();
      PresentScreen();
      const std::vector<uint32_t> shown = Picture();
      const TComposed after = Composed();
      const bool laid = GroundLaid;
      TSpan drawn[ScreenHeight];
      std::memcpy(drawn, DrawnSpans, sizeof drawn);
      EXPECT_EQ(VideoDifference(shown), "") << "the window differs from the picture there";
      keptFrames += kept && laid;
      keptInMatch += kept && laid && MatchRunning;

      PutComposed(before);
      ForgetGround();  // the picture filled by other means than the game's drawing
      front::FillScreen(ColorMagenta);
      ComposeFrame();
      if (step.Legend) DrawReplayLegend();
      EXPECT_EQ(FirstDifference(Picture(), shown), "") << "the frame composed whole differs there";
      EXPECT_TRUE(SameComposed(Composed(), after));
      PresentScreen();  // and the loop goes on from the picture as its own frame left it
      PutPicture(shown);
      std::memcpy(DrawnSpans, drawn, sizeof drawn);
      GroundLaid = laid;
    }
  }
  EXPECT_TRUE(MatchRunning);
  EXPECT_GT(keptFrames, 60);  // the script ran mostly on the dark view's ground
  EXPECT_GT(keptInMatch, 20);
}
