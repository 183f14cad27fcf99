// The build and options panel: the orders of its buttons, the volume with its preview,
// edge scrolling, the scroll speed and replay recording, and what the panel shows: counts, energy, time,
// level, the button images, the production frames, the queues and the button descriptions.
#include "ui/buildpanel.h"
#include "core/palette.h"

#include <SDL_mixer.h>

#include "core/orders.h"
#include "render/assets.h"
#include "replay/record.h"
#include "ui_fixture.h"

class BuildPanelTest : public UiTest {
 protected:
  static void Redraw() {
    SDL_FillRect(PanelSurface, nullptr, 0);
    DrawPanel();
  }
  // The pointer on a 40-pixel cell of the panel.
  static void PointAt(uint8_t col, uint8_t row) { PanelCol = col, PanelRow = row; }
  static bool HintLineEmpty() { return PanelShows(5, 327, "", AlignLeft, ColorWhite); }
};

TEST_F(BuildPanelTest, ButtonsSendTheirOrdersWhetherShownOrNot) {
  struct Case {
    int x, y;
    bool busy;
    uint8_t code;  // CmdNone when the click orders nothing
  } cases[] = {
      {20, 220, false, CmdBuildFactory},
      {60, 220, false, CmdBuildTurel},
      {100, 220, false, CmdProduceTick},
      {140, 220, false, CmdProduceTank},
      {20, 260, false, CmdBuyUpgrade},
      {60, 260, false, CmdNone},
      {100, 260, false, CmdNone},
      {20, 300, false, CmdNone},
      {160, 220, false, CmdNone},  // column 4 has no button
      {140, 260, false, CmdNone},  // Cancel acts only while it is shown
      {140, 260, true, CmdCancelProduction},
  };
  for (const Case& c : cases) {
    Players[1].Command = 0;
    TickOrderBusy = c.busy;
    Click(c.x, c.y);
    EXPECT_EQ(PendingCommand(), c.code) << c.x << "," << c.y;
    Frames(10);
  }
}

TEST_F(BuildPanelTest, TheVolumeStepsWithinItsRangeAndIsHeardAtOnce) {
  // A second of silence stands in for the laser, so that it is still playing when looked at.
  static uint8_t samples[44100 * 4] = {};
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0) << "no audio device";
  SndTLaser = Mix_QuickLoad_RAW(samples, sizeof samples);
  ASSERT_NE(SndTLaser, nullptr);

  struct Case {
    uint8_t before, button, after;
  } cases[] = {
      {32, SDL_BUTTON_LEFT, 37},  {125, SDL_BUTTON_LEFT, 127}, {127, SDL_BUTTON_LEFT, 127},
      {37, SDL_BUTTON_RIGHT, 32}, {3, SDL_BUTTON_RIGHT, 0},    {0, SDL_BUTTON_RIGHT, 0},
  };
  for (const Case& c : cases) {
    Mix_HaltChannel(-1);
    SoundVolume = c.before;
    Click(60, 300, c.button);
    EXPECT_EQ(SoundVolume, c.after) << int(c.before);
    EXPECT_EQ(Mix_VolumeChunk(SndTLaser, -1), c.after);
    EXPECT_GT(Mix_Playing(-1), 0);
    Frames(10);
  }
}

// Raising the speed wraps as it always has; lowering stops at 0, where the old wrap
// to 251 threw the camera across the map at the next scroll.
TEST_F(BuildPanelTest, EdgeScrollingTogglesAndTheScrollSpeedStopsAtZero) {
  Click(100, 300);
  EXPECT_FALSE(MouseScroll);
  Frames(10);
  Click(100, 300);
  EXPECT_TRUE(MouseScroll);
  Click(100, 300, SDL_BUTTON_RIGHT);  // no right press
  EXPECT_TRUE(MouseScroll);

  struct Case {
    uint8_t before, button, after;
  } cases[] = {{30, SDL_BUTTON_LEFT, 35}, {255, SDL_BUTTON_LEFT, 4}, {30, SDL_BUTTON_RIGHT, 25},
               {6, SDL_BUTTON_RIGHT, 1},  {5, SDL_BUTTON_RIGHT, 0},  {3, SDL_BUTTON_RIGHT, 0},
               {0, SDL_BUTTON_RIGHT, 0}};
  for (const Case& c : cases) {
    ScrollSpeed = c.before;
    Click(140, 300, c.button);
    EXPECT_EQ(ScrollSpeed, c.after) << int(c.before);
    Frames(10);
  }
}

// The match time's box turns the recording of replays on and off.
TEST_F(BuildPanelTest, TheTimeBoxTurnsTheRecordingOfReplaysOnAndOff) {
  RecordMatches = true;
  Redraw();
  EXPECT_EQ(front::ColorAt(PanelSurface, 2, 282), ColorLightGreen);
  Click(20, 300);
  EXPECT_FALSE(RecordMatches);
  Redraw();
  EXPECT_NE(front::ColorAt(PanelSurface, 2, 282), ColorLightGreen);
  Frames(10);
  Click(20, 300);
  EXPECT_TRUE(RecordMatches);
  Click(20, 300, SDL_BUTTON_RIGHT);  // no right press
  EXPECT_TRUE(RecordMatches);
}

// The level between Upgrade and Cancel: left raises, right lowers, both wrap; it is
// chosen before a match on the machine that runs the computer, and greyed elsewhere.
TEST_F(BuildPanelTest, TheComputerLevelButtonCyclesBeforeAMatchOnly) {
  ASSERT_EQ(LevelChoice, LevelNormal);
  const struct {
    int x;
    uint8_t button, after;
  } steps[] = {{60, SDL_BUTTON_LEFT, LevelHard},
               {100, SDL_BUTTON_LEFT, LevelEasy},
               {60, SDL_BUTTON_RIGHT, LevelHard},
               {100, SDL_BUTTON_RIGHT, LevelNormal},
               {100, SDL_BUTTON_RIGHT, LevelEasy}};
  for (const auto& s : steps) {
    Click(s.x, 260, s.button);
    EXPECT_EQ(LevelChoice, s.after);
    Frames(10);
  }
  Redraw();
  EXPECT_TRUE(PanelShows(80, 261, "easy", AlignCenter, ColorWhite, 44, 115));

  for (uint8_t type : {GameSingle, GameClient}) {
    GameType = type;
    MatchRunning = type == GameSingle;
    Click(60, 260);
    EXPECT_EQ(LevelChoice, LevelEasy) << int(type);
    Frames(10);
    Redraw();
    EXPECT_TRUE(PanelShows(80, 261, "easy", AlignCenter, ColorGrey, 44, 115)) << int(type);
  }
}

TEST_F(BuildPanelTest, ThePanelShowsCountsEnergyLevelAndTime) {
  TPlayer& me = Players[1];
  me.Count[KindTick] = 11, me.Count[KindTank] = 22, me.Count[KindFactory] = 3, me.Count[KindTurel] = 4;
  me.Count[KindGenerator] = 5;
  me.SelCount[KindTick] = 6, me.SelCount[KindTank] = 7, me.SelCount[KindFactory] = 8, me.SelCount[KindTurel] = 9;
  me.Energy = 40000;
  me.Army = 40;
  me.Level = 12;
  MatchTime = 7500;  // 125 seconds
  ScrollSpeed = 45;
  SoundVolume = 100;
  Redraw();
  EXPECT_TRUE(PanelShows(20, 186, "5", AlignLeft, ColorGrey, 0, 37));
  EXPECT_TRUE(PanelShows(38, 186, "40000", AlignLeft, ColorWhite, 38, 111));
  EXPECT_TRUE(PanelShows(112, 186, "40/60", AlignLeft, ColorWhite, 112));
  const char* counts[4] = {"3", "4", "11", "22"};  // Factories, Turels, Ticks, Tanks
  const char* selected[4] = {"8", "9", "6", "7"};
  for (int i = 0; i < 4; ++i) {
    const int16_t x = int16_t(20 + 40 * i);
    EXPECT_TRUE(PanelShows(x, 166, counts[i], AlignLeft, ColorWhite, x - 20, x + 19));
    EXPECT_TRUE(PanelShows(x, 586, selected[i], AlignLeft, ColorWhite, x - 20, x + 19));
  }
  EXPECT_TRUE(PanelShows(20, 257, "12", AlignCenter, ColorWhite, 0, 39));
  EXPECT_TRUE(PanelShows(4, 285, "Time", AlignLeft, ColorWhite, 0, 39));
  EXPECT_TRUE(PanelShows(4, 297, "2", AlignLeft, ColorWhite, 0, 39));
  EXPECT_TRUE(PanelShows(4, 309, "5", AlignLeft, ColorWhite, 0, 39));
  EXPECT_TRUE(PanelShows(145, 306, "45", AlignCenter, ColorWhite, 120));
  EXPECT_TRUE(ShowsText(PanelSurface, 61, 301, "100", AlignCenter, ColorWhite, 43, 301, 79, 308));
  EXPECT_EQ(front::ColorAt(PanelSurface, 82, 282), ColorLightGreen);  // edge scrolling is on
  MouseScroll = false;
  Redraw();
  EXPECT_EQ(front::ColorAt(PanelSurface, 82, 282), ColorBlack);
}

TEST_F(BuildPanelTest, ButtonImagesAndFramesFollowWhatCanBeDone) {
  for (int i = 0; i < 3; ++i) {
    ReleaseSurface(ButtonImages[i]);
    ButtonImages[i] = front::SolidSurface(4, 4, PackColor(uint8_t(50 + 50 * i), 10, 10, 255));
  }
  auto shown = [](int i, int x, int y) {
    return front::ColorAt(PanelSurface, x, y) == PackColor(uint8_t(50 + 50 * i), 10, 10, 255);
  };
  TPlayer& me = Players[1];
  Redraw();
  EXPECT_FALSE(shown(0, 0, 201));
  EXPECT_FALSE(shown(1, 81, 201));
  EXPECT_FALSE(shown(2, 121, 241));

  me.SelCount[KindTick] = 1;
  me.Count[KindFactory] = 1;
  Redraw();
  EXPECT_TRUE(shown(0, 0, 201));
  EXPECT_TRUE(shown(1, 81, 201));
  me.BuildCooldown = 5;  // no building while the cooldown runs
  Redraw();
  EXPECT_FALSE(shown(0, 0, 201));

  TankOrderBusy = true;
  Redraw();
  EXPECT_TRUE(shown(2, 121, 241));
  EXPECT_EQ(front::ColorAt(PanelSurface, 122, 202), ColorLightGreen);
  EXPECT_EQ(front::ColorAt(PanelSurface, 158, 238), ColorLightGreen);
  EXPECT_NE(front::ColorAt(PanelSurface, 82, 202), ColorLightGreen);
  TankOrderBusy = false;
  TickOrderBusy = true;
  Redraw();
  EXPECT_EQ(front::ColorAt(PanelSurface, 82, 202), ColorLightGreen);
  EXPECT_EQ(front::ColorAt(PanelSurface, 118, 238), ColorLightGreen);
  EXPECT_NE(front::ColorAt(PanelSurface, 122, 202), ColorLightGreen);
}

// The products queued, in the bottom right corners of the Tick and Tank buttons: of the
// selected Factories, or of all the seat's Factories when none is selected.
TEST_F(BuildPanelTest, TheQueuesShowByTheTickAndTankButtons) {
  const uint16_t a = CreateUnit(1000, 1000, KindFactory, 1);
  const uint16_t b = CreateUnit(1400, 1000, KindFactory, 1);
  const uint16_t theirs = CreateUnit(3000, 1000, KindFactory, 2);
  Queues[a] = TQueue{3, {KindTick, KindTank, KindTick}};
  Queues[b] = TQueue{1, {KindTank}};
  Queues[theirs] = TQueue{5, {KindTick, KindTick, KindTick, KindTick, KindTick}};
  // A corner holds no text: no white pixel on the text's line inside the button.
  auto blank = [](int x0, int x1) {
    for (int y = 229; y <= 237; ++y)
      for (int x = x0; x <= x1; ++x)
        if (front::ColorAt(PanelSurface, x, y) == ColorWhite) return false;
    return true;
  };
  struct Case {
    bool selectB;
    const char* ticks;  // "" for none
    const char* tanks;
  } cases[] = {{false, "+2", "+2"}, {true, "", "+1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selectB ? "the second selected" : "none selected");
    Units[b].Selected = c.selectB;
    Redraw();
    if (*c.ticks)
      EXPECT_TRUE(PanelShows(117, 229, c.ticks, AlignRight, ColorWhite, 101, 117));
    else
      EXPECT_TRUE(blank(82, 118));
    EXPECT_TRUE(PanelShows(157, 229, c.tanks, AlignRight, ColorWhite, 141, 157));
  }
  Queues[a].Count = Queues[b].Count = 0;
  Redraw();
  EXPECT_TRUE(blank(82, 158));
}

TEST_F(BuildPanelTest, DescriptionsShowForTheButtonUnderThePointerWhenItIsShown) {
  TPlayer& me = Players[1];
  PointAt(0, 5);
  Redraw();
  EXPECT_TRUE(HintLineEmpty());  // no Tick selected: no Factory button, no description
  me.SelCount[KindTick] = 2;
  Redraw();
  EXPECT_TRUE(PanelShows(5, 327, "[e] 200", AlignLeft, ColorCyan, 0, 84));
  EXPECT_TRUE(PanelShows(85, 327, "Factory", AlignLeft, ColorWhite, 85));

  struct Case {
    uint8_t col, row;
    const char* left;
    uint32_t color;
    const char* right;
  } cases[] = {
      {1, 5, "[e] 100", ColorCyan, "Turel"},    {0, 6, "[e] 41000", ColorCyan, "Upgrade"},
      {1, 7, "Sound volume", ColorWhite, ""},   {2, 7, "Mouse scroll", ColorWhite, ""},
      {3, 7, "Scroll speed", ColorWhite, ""},   {1, 6, "Computer level", ColorWhite, ""},
      {2, 6, "Computer level", ColorWhite, ""}, {0, 7, "Record replays", ColorWhite, ""},
  };
  me.Level = 40;
  for (const Case& c : cases) {
    PointAt(c.col, c.row);
    Redraw();
    if (*c.right == 0) {
      EXPECT_TRUE(PanelShows(5, 327, c.left, AlignLeft, c.color)) << c.left;  // nothing else on the line
    } else {
      EXPECT_TRUE(PanelShows(5, 327, c.left, AlignLeft, c.color, 0, 84)) << c.left;
      EXPECT_TRUE(PanelShows(85, 327, c.right, AlignLeft, ColorWhite, 85)) << c.right;
    }
  }

  PointAt(2, 5);
  Redraw();
  EXPECT_TRUE(HintLineEmpty());  // no Factory: no Tick button
  me.Count[KindFactory] = 1;
  Redraw();
  EXPECT_TRUE(PanelShows(5, 327, "[e] 50", AlignLeft, ColorCyan, 0, 84));
  EXPECT_TRUE(PanelShows(85, 327, "Tick", AlignLeft, ColorWhite, 85));
  PointAt(3, 5);
  Redraw();
  EXPECT_TRUE(PanelShows(85, 327, "Tank", AlignLeft, ColorWhite, 85));

  PointAt(3, 6);
  Redraw();
  EXPECT_TRUE(HintLineEmpty());
  TickOrderBusy = true;
  Redraw();
  EXPECT_TRUE(PanelShows(5, 327, "Cancle", AlignLeft, ColorWhite));
}
