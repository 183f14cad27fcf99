// The build and options panel drawn.
#include "frame/buildpanel.h"

#include "core/orders.h"
#include "core/state.h"
#include "core/units.h"
#include "frame/lobby.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "render/assets.h"
#include "render/screen.h"
#include "render/shapes.h"
#include "render/text.h"
#include "replay/record.h"
#include "ui/buildpanel.h"

uint32_t ClockSeconds = 0;

namespace {

constexpr int16_t HintY = 327;

void Text(int16_t x, int16_t y, const std::string& text, uint8_t alignment, uint32_t color) {
  DrawText(PanelSurface, x, y, text, alignment, color, 0);
}

// The description of a button, while the pointer is on its cell.
void HintUnderPointer(uint8_t button) {
  if (PointerOnButton(button)) DrawButtonHint(button);
}

}  // namespace

void DrawPanel() {
  const TPlayer& P = Players[LocalPlayer];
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
  if (TickOrderBusy) DrawOutline(PanelSurface, 82, 202, 118, 238, ColorLightGreen);
  if (TankOrderBusy) DrawOutline(PanelSurface, 122, 202, 158, 238, ColorLightGreen);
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
  if (MouseScroll) DrawOutline(PanelSurface, 82, 282, 118, 318, ColorLightGreen);
  if (RecordMatches) DrawOutline(PanelSurface, 2, 282, 38, 318, ColorLightGreen);
  Text(61, 301, U8ToText(SoundVolume), AlignCenter, ColorWhite);
  Text(80, 261, ShownLevelName(), AlignCenter, StateColors[LevelChangeable()]);

  DrawLobby();
}

void DrawButtonHint(uint8_t index) {
  if (index >= ButtonCount) return;
  const TButton& h = Buttons[index];
  if (index == ButtonUpgrade)
    Text(5, HintY, JoinText(h.Left, U32ToText(UpgradeCost(Players[LocalPlayer].Level))), AlignLeft, h.LeftColor);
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
