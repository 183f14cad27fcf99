// The build and options panel.
#include "ui/buildpanel.h"

#include "core/computer.h"
#include "core/orders.h"
#include "core/palette.h"
#include "core/state.h"
#include "core/summary.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "ui/keys.h"
#include "ui/refusals.h"

// clang-format off
const TButton Buttons[ButtonCount] = {
    {0, 5, "[e] 200", ColorCyan, "Factory"},     {1, 5, "[e] 100", ColorCyan, "Turel"},
    {2, 5, "[e] 50", ColorCyan, "Tick"},         {3, 5, "[e] 50", ColorCyan, "Tank"},
    {0, 6, "[e] ", ColorCyan, "Upgrade"},        {1, 7, "Sound volume", ColorWhite, nullptr},
    {2, 7, "Mouse scroll", ColorWhite, nullptr}, {3, 7, "Scroll speed", ColorWhite, nullptr},
    {3, 6, "Cancle", ColorWhite, nullptr},       {0, 7, "Record replays", ColorWhite, nullptr},
    {1, 6, "Computer level", ColorWhite, nullptr, 2},
};
// clang-format on

namespace {

constexpr uint8_t MaxVolume = 127;
constexpr uint8_t VolumeStep = 5;
constexpr uint8_t ScrollStep = 5;

void StepLevel(int step) {
  if (LevelChangeable()) LevelChoice = uint8_t((LevelChoice + 3 + step) % 3);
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

bool PointerOnButton(uint8_t button) {
  const TButton& b = Buttons[button];
  return PanelRow == b.Row && PanelCol >= b.Col && PanelCol < b.Col + b.Cols;
}

bool BuildAllowed() {
  const TPlayer& P = Players[LocalPlayer];
  return P.SelCount[KindTick] > 0 && P.BuildCooldown == 0;
}

bool Producing() { return TickOrderBusy || TankOrderBusy; }

bool LevelChangeable() { return !MatchRunning && GameType != GameClient; }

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

void PanelLeftPress() {
  // Every button but Cancel acts whether or not it is shown: the order itself does
  // nothing when nothing fits it.
  if (PointerOnButton(ButtonFactory)) Order(CmdBuildFactory);
  if (PointerOnButton(ButtonTurel)) Order(CmdBuildTurel);
  if (PointerOnButton(ButtonTick)) Order(CmdProduceTick);
  if (PointerOnButton(ButtonTank)) Order(CmdProduceTank);
  if (PointerOnButton(ButtonUpgrade)) Order(CmdBuyUpgrade);
  if (PointerOnButton(ButtonCancel) && Producing()) Order(CmdCancelProduction);
  if (PointerOnButton(ButtonSoundVolume)) {
    const uint8_t v = uint8_t(SoundVolume + VolumeStep);
    SetVolume(v > MaxVolume ? MaxVolume : v);
  }
  if (PointerOnButton(ButtonMouseScroll)) MouseScroll = !MouseScroll;
  if (PointerOnButton(ButtonRecord)) RecordMatches = !RecordMatches;  // from the next match on
  // It wraps on purpose: 255 gives 4.
  if (PointerOnButton(ButtonScrollSpeed)) ScrollSpeed = uint8_t(ScrollSpeed + ScrollStep);
  if (PointerOnButton(ButtonLevel)) StepLevel(1);
}

void PanelRightPress() {
  if (PointerOnButton(ButtonSoundVolume)) {
    const uint8_t v = uint8_t(SoundVolume - VolumeStep);
    SetVolume(v > 200 ? 0 : v);  // above 200 it went below 0
  }
  // It stops at 0 rather than wrap round to the fastest speeds.
  if (PointerOnButton(ButtonScrollSpeed))
    ScrollSpeed = ScrollSpeed > ScrollStep ? uint8_t(ScrollSpeed - ScrollStep) : 0;
  if (PointerOnButton(ButtonLevel)) StepLevel(-1);
}
