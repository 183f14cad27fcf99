// The build and options panel.
#include "ui/buildpanel.h"

#include <SDL_gfxPrimitives.h>

#include "core/computer.h"
#include "core/orders.h"
#include "core/state.h"
#include "core/summary.h"
#include "core/units.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "render/assets.h"
#include "render/screen.h"
#include "render/text.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "ui/keys.h"
#include "ui/lobby.h"
#include "ui/refusals.h"

uint32_t ClockSeconds = 0;

namespace {

constexpr int16_t HintY = 327;
constexpr uint8_t MaxVolume = 127;
constexpr uint8_t VolumeStep = 5;
constexpr uint8_t ScrollStep = 5;

// A button's cell, for drawing and for presses alike, and its description.
struct TButton {
  uint8_t Col, Row;
  const char* Left;  // at x 5
  uint32_t LeftColor;
  const char* Right;  // at x 85, or nullptr
  uint8_t Cols = 1;   // cells it spans to the right
};

// The Upgrade's price is computed; its Left is only the prefix.
constexpr TButton Buttons[ButtonCount] = {
    {0, 5, "[e] 200", ColorCyan, "Factory"},     {1, 5, "[e] 100", ColorCyan, "Turel"},
    {2, 5, "[e] 50", ColorCyan, "Tick"},         {3, 5, "[e] 50", ColorCyan, "Tank"},
    {0, 6, "[e] ", ColorCyan, "Upgrade"},        {1, 7, "Sound volume", ColorWhite, nullptr},
    {2, 7, "Mouse scroll", ColorWhite, nullptr}, {3, 7, "Scroll speed", ColorWhite, nullptr},
    {3, 6, "Cancle", ColorWhite, nullptr},       {0, 7, "Record replays", ColorWhite, nullptr},
    {1, 6, "Computer level", ColorWhite, nullptr, 2},
};

const TPlayer& Me() { return Players[LocalPlayer]; }

bool BuildAllowed() { return Me().SelCount[KindTick] > 0 && Me().BuildCooldown == 0; }
bool Producing() { return TickOrderBusy || TankOrderBusy; }

void Text(int16_t x, int16_t y, const std::string& text, uint8_t alignment, uint32_t color) {
  DrawText(PanelSurface, x, y, text, alignment, color, 0);
}

bool PointerOn(uint8_t button) {
  const TButton& b = Buttons[button];
  return PanelRow == b.Row && PanelCol >= b.Col && PanelCol < b.Col + b.Cols;
}

// The level, on the two cells between Upgrade and Cancel, is chosen for the next match
// on the machine that runs the computer.
bool LevelChangeable() { return !MatchRunning && GameType != GameClient; }

void StepLevel(int step) {
  if (LevelChangeable()) LevelChoice = uint8_t((LevelChoice + 3 + step) % 3);
}

// The level the field names: the choice for the next match or, while a replay plays,
// the level its seats were recorded with, "mixed" when they differ (the seat list then
// names each computer seat's).
const char* ShownLevelName() {
  if (!ReplayPlaying) return LevelNames[LevelChoice];
  int level = -1;
  for (uint8_t p = 0; p <= MaxSeat; ++p) {
    if (!TookPart(p)) continue;
    if (level >= 0 && level != ComputerLevel[p]) return "mixed";
    level = ComputerLevel[p];  // checked when the replay was read
  }
  return level >= 0 ? LevelNames[level] : "";
}

// The description of a button, while the pointer is on its cell.
void HintUnderPointer(uint8_t button) {
  if (PointerOn(button)) DrawButtonHint(button);
}

void Order(uint8_t code) {
  ExplainOrder(code);
  IssueCommand(0, 0, 0, 0, code, LocalPlayer);
}

// The new volume is heard at once.
void SetVolume(uint8_t volume) {
  SoundVolume = volume;
  PlayChunk(SndTLaser, 0);
}

}  // namespace

void DrawPanel() {
  const TPlayer& P = Me();
  BlitAt(PanelSurface, 0, 0, PanelImage);
  DrawMatchTime();

  Text(20, 186, U8ToText(P.Count[KindGenerator]), AlignLeft, ColorGrey);
  Text(38, 186, U32ToText(P.Energy), AlignLeft, ColorWhite);
  Text(112, 186, JoinText(U8ToText(P.Army), "/60"), AlignLeft, ColorWhite);

  // Buildings before units, in the order of the icons on the panel.
  const uint8_t kinds[4] = {KindFactory, KindTurel, KindTick, KindTank};
  for (int i = 0; i < 4; ++i) {
    Text(int16_t(20 + 40 * i), 166, U8ToText(P.Count[kinds[i]]), AlignLeft, ColorWhite);
    Text(int16_t(20 + 40 * i), 586, U8ToText(P.SelCount[kinds[i]]), AlignLeft, ColorWhite);
  }
  Text(20, 257, U8ToText(P.Level), AlignCenter, ColorWhite);

  if (BuildAllowed()) {
    HintUnderPointer(ButtonFactory);
    HintUnderPointer(ButtonTurel);
    BlitAt(PanelSurface, 0, 201, ButtonImages[0]);
  }
  if (P.Count[KindFactory] > 0) {
    HintUnderPointer(ButtonTick);
    HintUnderPointer(ButtonTank);
    BlitAt(PanelSurface, 81, 201, ButtonImages[1]);
  }
  HintUnderPointer(ButtonUpgrade);
  if (Producing()) HintUnderPointer(ButtonCancel);
  HintUnderPointer(ButtonSoundVolume);
  HintUnderPointer(ButtonMouseScroll);
  HintUnderPointer(ButtonScrollSpeed);
  HintUnderPointer(ButtonRecord);
  HintUnderPointer(ButtonLevel);

  // Light frames round the Tick and Tank buttons while a Factory makes one.
  if (TickOrderBusy) rectangleColor(PanelSurface, 82, 202, 118, 238, ColorLightGreen);
  if (TankOrderBusy) rectangleColor(PanelSurface, 122, 202, 158, 238, ColorLightGreen);
  if (Producing()) BlitAt(PanelSurface, 121, 241, ButtonImages[2]);
  // What waits behind the products under way, in the bottom right corners of the Tick
  // and Tank buttons, inside their frames. A client never knows of a queue.
  const uint8_t products[2] = {KindTick, KindTank};
  for (int i = 0; i < 2; ++i) {
    const uint16_t queued = QueuedFor(LocalPlayer, products[i]);
    if (queued > 0)
      DrawText(PanelSurface, int16_t(117 + 40 * i), 229, JoinText("+", U16ToText(queued)), AlignRight, ColorWhite,
               ColorBlack);
  }

  Text(145, 306, U8ToText(ScrollSpeed), AlignCenter, ColorWhite);
  if (MouseScroll) rectangleColor(PanelSurface, 82, 282, 118, 318, ColorLightGreen);
  if (RecordMatches) rectangleColor(PanelSurface, 2, 282, 38, 318, ColorLightGreen);
  Text(61, 301, U8ToText(SoundVolume), AlignCenter, ColorWhite);
  Text(80, 261, ShownLevelName(), AlignCenter, StateColors[LevelChangeable()]);

  DrawLobby();
}

void DrawButtonHint(uint8_t index) {
  if (index >= ButtonCount) return;
  const TButton& h = Buttons[index];
  if (index == ButtonUpgrade)
    Text(5, HintY, JoinText(h.Left, U32ToText(UpgradeCost(Me().Level))), AlignLeft, h.LeftColor);
  else
    Text(5, HintY, h.Left, AlignLeft, h.LeftColor);
  if (h.Right) Text(85, HintY, h.Right, AlignLeft, ColorWhite);
}

void DrawMatchTime() {
  ClockSeconds = MatchTime / 60;  // 60 ticks to the second
  Text(4, 285, "Time", AlignLeft, ColorWhite);
  Text(4, 297, U32ToText(ClockSeconds / 60), AlignLeft, ColorWhite);
  Text(4, 309, U32ToText(ClockSeconds % 60), AlignLeft, ColorWhite);
}

void PanelLeftPress() {
  // Every button but Cancel acts whether or not it is shown: the order itself does
  // nothing when nothing fits it.
  if (PointerOn(ButtonFactory)) Order(CmdBuildFactory);
  if (PointerOn(ButtonTurel)) Order(CmdBuildTurel);
  if (PointerOn(ButtonTick)) Order(CmdProduceTick);
  if (PointerOn(ButtonTank)) Order(CmdProduceTank);
  if (PointerOn(ButtonUpgrade)) Order(CmdBuyUpgrade);
  if (PointerOn(ButtonCancel) && Producing()) Order(CmdCancelProduction);
  if (PointerOn(ButtonSoundVolume)) {
    const uint8_t v = uint8_t(SoundVolume + VolumeStep);
    SetVolume(v > MaxVolume ? MaxVolume : v);
  }
  if (PointerOn(ButtonMouseScroll)) MouseScroll = !MouseScroll;
  if (PointerOn(ButtonRecord)) RecordMatches = !RecordMatches;  // from the next match on
  if (PointerOn(ButtonScrollSpeed)) ScrollSpeed = uint8_t(ScrollSpeed + ScrollStep);  // wraps on purpose: 255 gives 4
  if (PointerOn(ButtonLevel)) StepLevel(1);
}

void PanelRightPress() {
  if (PointerOn(ButtonSoundVolume)) {
    const uint8_t v = uint8_t(SoundVolume - VolumeStep);
    SetVolume(v > 200 ? 0 : v);  // above 200 it went below 0
  }
  // It stops at 0 rather than wrap round to the fastest speeds.
  if (PointerOn(ButtonScrollSpeed)) ScrollSpeed = ScrollSpeed > ScrollStep ? uint8_t(ScrollSpeed - ScrollStep) : 0;
  if (PointerOn(ButtonLevel)) StepLevel(-1);
}
