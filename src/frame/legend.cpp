// The replay viewer's legend.
#include "frame/legend.h"

#include <cstdio>
#include <string>

#include "core/inputs.h"
#include "core/state.h"
#include "net/client.h"
#include "net/watcher.h"
#include "render/screen.h"
#include "render/shapes.h"
#include "render/text.h"
#include "replay/playback.h"
#include "ui/keys.h"
#include "ui/viewer.h"

namespace {

constexpr int16_t LegendTop = 340;  // the lobby's rows above the seat list, which a replay has no use for

void Legend(int16_t y, const std::string& text, uint32_t color) {
  DrawText(ScreenSurface, 5, y, text, AlignLeft, color, 0);
}

// The time played and the replay's length, "m:ss", or "h:mm:ss" from an hour on.
std::string ReplayTimeText(uint32_t ticks) {
  const uint32_t seconds = ticks / 60;  // sixty ticks a second
  char text[24];
  if (seconds < 3600)
    std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
  else
    std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

// Over the bottom of the world view: the time played on the left, the length on the
// right, and between them the bar, filled as far as the replay has played and marked there.
void DrawTimeBar() {
  constexpr int16_t top = TimeBarTop + 4, bottom = TimeBarBottom - 4, textY = TimeBarTop + 5;
  DrawBox(ScreenSurface, PanelRight + 1, TimeBarTop, 799, TimeBarBottom, ColorBlack);
  DrawText(ScreenSurface, PanelRight + 6, textY, ReplayTimeText(InputTick), AlignLeft, ColorWhite, 0);
  DrawText(ScreenSurface, 795, textY, ReplayTimeText(Replay.EndTick), AlignRight, ColorWhite, 0);
  const int16_t at = TimeBarX(InputTick);
  if (at > TimeBarLeft) DrawBox(ScreenSurface, TimeBarLeft, top, at, bottom, ColorGrey);
  DrawOutline(ScreenSurface, TimeBarLeft, top, TimeBarRight, bottom, ColorWhite);
  DrawBox(ScreenSurface, int16_t(at - 1), TimeBarTop + 1, int16_t(at + 1), TimeBarBottom - 1, ColorYellow);
}

// What a live watch stands at: the server's refusal over the world view, else its state.
std::string LiveState() {
  if (!WatchRefusal.empty()) {
    DrawText(ScreenSurface, 480, 320, WatchRefusal, AlignCenter, ColorYellow, ColorBlack);
    return "Not admitted";
  }
  if (ServerLost()) return "Server lost";
  if (!WatchAdmitted) return "Asking to watch";
  return MatchRunning ? "Live " + ReplayTimeText(MatchTime) : "Waiting for a match";
}

}  // namespace

void DrawReplayLegend() {
  DrawBox(ScreenSurface, 1, LegendTop, 159, LegendTop + 58, ColorBlack);
  const std::string state = WatchingLive ? LiveState()
                            : ReplayOver ? "Replay over"
                            : ReplayHeld ? "Replay held"
                                         : "Replay " + U8ToText(ReplaySpeed) + "x";
  Legend(LegendTop + 2, state, ColorYellow);
  Legend(LegendTop + 14, ViewSeat == 0 ? "View: all" : "View: seat " + U8ToText(ViewSeat), ColorWhite);
  Legend(LegendTop + 26, "0 all, 1-9 seat", ColorGrey);
  Legend(LegendTop + 36, "Shift 0-2: 10-12", ColorGrey);
  if (!WatchingLive) Legend(LegendTop + 46, "+/- speed, P hold", ColorGrey);
  DrawBox(ScreenSurface, 1, 561, 159, 599, ColorBlack);
  Legend(566, "Tab statistics", ColorGrey);
  Legend(578, "Esc, Space: quit", ColorGrey);
  if (WatchingLive) return;
  Legend(590, "Home/End, Ctrl+<>", ColorGrey);  // the seeks, beside the time bar
  DrawTimeBar();
  if (ReplayOver) DrawText(ScreenSurface, 480, 320, "End of the replay", AlignCenter, ColorYellow, ColorBlack);
}
