// The replay viewer's legend.
#include "frame/legend.h"

#include <SDL_gfxPrimitives.h>

#include <string>

#include "render/screen.h"
#include "render/text.h"
#include "ui/spectator.h"

namespace {

constexpr int16_t LegendTop = 340;  // the lobby's rows above the seat list, which a replay has no use for

void Legend(int16_t y, const std::string& text, uint32_t color) {
  DrawText(ScreenSurface, 5, y, text, AlignLeft, color, 0);
}

}  // namespace

void DrawReplayLegend() {
  boxColor(ScreenSurface, 1, LegendTop, 159, LegendTop + 58, ColorBlack);
  const std::string state =
      ReplayOver ? "Replay over" : ReplayHeld ? "Replay held" : "Replay " + U8ToText(ReplaySpeed) + "x";
  Legend(LegendTop + 2, state, ColorYellow);
  Legend(LegendTop + 14, ViewSeat == 0 ? "View: all" : "View: seat " + U8ToText(ViewSeat), ColorWhite);
  Legend(LegendTop + 26, "0 all, 1-9 seat", ColorGrey);
  Legend(LegendTop + 36, "Shift 0-2: 10-12", ColorGrey);
  Legend(LegendTop + 46, "+/- speed, P hold", ColorGrey);
  boxColor(ScreenSurface, 1, 561, 159, 599, ColorBlack);
  Legend(566, "Tab statistics", ColorGrey);
  Legend(578, "Esc, Space: quit", ColorGrey);
  if (ReplayOver) DrawText(ScreenSurface, 480, 320, "End of the replay", AlignCenter, ColorYellow, ColorBlack);
}
