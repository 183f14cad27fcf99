// The panels, overlays and pointer, and the loading screen.
#include "frame/panels.h"

#include <SDL.h>
#include <SDL_gfxPrimitives.h>

#include <algorithm>
#include <cstdio>

#include "core/messages.h"
#include "core/state.h"
#include "core/summary.h"
#include "frame/buildpanel.h"
#include "frame/help.h"
#include "frame/lobby.h"
#include "net/audience.h"
#include "net/client.h"
#include "net/session.h"
#include "platform/files.h"
#include "render/assets.h"
#include "render/screen.h"
#include "render/shapes.h"
#include "render/text.h"
#include "ui/chat.h"
#include "ui/hints.h"
#include "ui/input.h"
#include "ui/lobby.h"
#include "ui/notices.h"

namespace {

constexpr int16_t ViewCentreX = 480;  // the middle of the world view, 160 + 640 / 2
// The newest notice's top: clear of the sixteen chat lines an open chat shows from y 430.
constexpr int16_t NoticeBottom = 414;
// The first-match hint: under the outcome and the time played, which it never shows with.
constexpr int16_t HintTop = 40;

// The seat list's eight rows.
constexpr int SeatRows = 8;
// A name and its label must end before the level column centred on x 130: nine cells
// from x 44 leave room for a level of three digits.
constexpr size_t SeatTextCells = 9;

// The name cut, on the list only, so that it and its label fit in front of the level.
const std::string& SeatText(std::string_view name, std::string_view label) {
  const size_t room = SeatTextCells > label.size() ? SeatTextCells - label.size() : 0;
  return JoinText(name.substr(0, room), label);
}

}  // namespace

void DrawPanels() {
  // The panel is composed one frame in four; the others show it as it was.
  if (Phase4 == 0) ComposePanel();
  // On the picture's ground the panel is shown only where it was composed or drawn over
  // since; that puts back the fog's black where the last frame drew over the view, too.
  if (GroundLaid)
    RestoreGround();
  else
    BlitAt(ScreenSurface, 0, 0, PanelSurface);
  if (StatsShown) DrawStats();
  DrawDragBox();
  DrawOverlays();
  // Not over the help's text: any click closes the help, so there is nothing to point at.
  if (!HelpShown) BlitAt(ScreenSurface, MouseX, MouseY, CursorImage);  // its top-left corner is the hot spot
  // F12 of this frame's input saves the frame just composed, pointer and all.
  if (ScreenshotWanted) {
    TakeScreenshot();
    ScreenshotWanted = false;
  }
}

void ComposePanel() {
  DrawPanel();
  DrawMinimap();
  DrawPlayerList();
}

void DrawMinimap() {
  rectangleColor(MinimapSurface, MinimapViewX, MinimapViewY, int16_t(MinimapViewX + 20), int16_t(MinimapViewY + 19),
                 ColorWhite);
  // Enemy sightings of the local team pulse: the ring shrinks from 19 to 0 four times.
  const uint8_t team = Players[LocalPlayer].Team;
  if (team <= MaxSeat)
    for (int i = 0; i <= MaxSeat; ++i) {
      const TSighting& s = Sightings[team][i];
      if (s.Timer > 0) circleColor(MinimapSurface, s.MiniX, s.MiniY, int16_t(s.Timer % 20), Players[i].Color);
    }
  BlitAt(PanelSurface, 1, 1, MinimapSurface);
  ClearMinimap();  // ready for the marks of the next frame
}

void DrawPlayerList() {
  if (ServerListShown()) {
    DrawFoundServers();
    return;
  }
  if (ClientChoosing()) return;  // a client on its way to a server has no seats of its own to show
  for (int i = 1; i <= SeatRows; ++i) {
    const int seat = i + LobbyScroll;
    if (seat > MaxSeat) break;
    const TPlayer& p = Players[seat];
    const int16_t y = int16_t(407 + 20 * (i - 1));
    DrawText(PanelSurface, 10, y, U8ToText(p.Team), AlignCenter, p.Color, 0);
    const char controller[2] = {p.Controller <= ControllerComputer ? ControllerChars[p.Controller] : '?', 0};
    DrawText(PanelSurface, 26, y, controller, AlignLeft, ColorWhite, 0);
    // A seat that has lost its army is greyed during a match.
    DrawText(PanelSurface, 44, y, SeatText(p.Name, PlayerLabel(uint8_t(seat))), AlignLeft,
             StateColors[p.Army > 0 || !MatchRunning], 0);
    DrawText(PanelSurface, 130, y, U8ToText(p.Level), AlignCenter, ColorWhite, 0);
    DrawText(PanelSurface, 150, y, U8ToText(p.Army), AlignCenter, ColorWhite, 0);
  }
}

void DrawStats() {
  DrawBox(ScreenSurface, 200, 90, 760, 290, ColorBlack);
  DrawOutline(ScreenSurface, 200, 90, 760, 290, ColorWhite);
  const char* const labels[8] = {"Energy", "Army", "Ticks", "Tanks", "Turels", "Fact.", "Gen.", "Upgrade"};
  for (int i = 0; i < 8; ++i) DrawText(ScreenSurface, 270, int16_t(125 + 20 * i), labels[i], AlignRight, ColorWhite, 0);
  // The counts in the order of the labels: Ticks, Tanks, Turels, Factories, generators.
  const uint8_t kinds[5] = {KindTick, KindTank, KindTurel, KindFactory, KindGenerator};
  // Each seat keeps its own column; an empty seat leaves its column blank.
  for (uint8_t seat = 0; seat <= MaxSeat; ++seat) {
    if (!TookPart(seat)) continue;
    const TPlayer& p = Players[seat];
    const int16_t x = int16_t(290 + 36 * seat);
    DrawText(ScreenSurface, x, 125, U32ToText(p.Energy), AlignLeft, p.Color, 0);
    DrawText(ScreenSurface, x, 145, U8ToText(p.Army), AlignLeft, p.Color, 0);
    if (p.Army > 0)
      for (int k = 0; k < 5; ++k)
        DrawText(ScreenSurface, x, int16_t(165 + 20 * k), U8ToText(p.Count[kinds[k]]), AlignLeft, p.Color, 0);
    DrawText(ScreenSurface, x, 265, U8ToText(p.Level), AlignLeft, p.Color, 0);
  }
}

void DrawDragBox() {
  // The start corner stays on its world point while the camera scrolls.
  if (DragStartX > -1)
    DrawOutline(ScreenSurface, int16_t(DragStartX - CameraX), int16_t(DragStartY - CameraY), MouseX, MouseY,
                Players[LocalPlayer].Color);
}

void DrawOverlays() {
  if (PausedBy > 0 && PausedBy <= MaxSeat)
    DrawText(ScreenSurface, ViewCentreX, 290, "Pause!", AlignCenter, Players[PausedBy].Color, ColorBlack);
  // A client that no longer hears its server shows so, and never a frozen match as if live.
  if (GameType == GameClient && MatchRunning && ServerLost())
    DrawText(ScreenSurface, ViewCentreX, 270, JoinText("Connection to the server lost", ""), AlignCenter, ColorYellow,
             ColorBlack);
  // The server's match runs, but this machine waits to learn its seat in it.
  if (GameType == GameClient && JoiningMatch())
    DrawText(ScreenSurface, ViewCentreX, 270, JoinText("Joining the match...", ""), AlignCenter, ColorYellow,
             ColorBlack);
  // How many spectators watch this server's matches, for its players.
  const uint8_t watching = GameType == GameServer ? SpectatorCount() : ClientWatching ? 0 : WatchingCount();
  if (watching > 0 && GameType != GameSingle)
    DrawText(ScreenSurface, 795, 4, JoinText("watching: ", U8ToText(watching)), AlignRight, ColorGrey, 0);
  if (ExitPrompt)
    // Too long for a string's own buffer: joined into the reused one, so that showing
    // the prompt allocates nothing.
    DrawText(ScreenSurface, ViewCentreX, 300, JoinText("Press \"space\" to exit game!", ""), AlignCenter, ColorYellow,
             ColorBlack);
  if (Outcome == 1 || Outcome == 2) {
    DrawText(ScreenSurface, ViewCentreX, 10, Outcome == 1 ? "DEFEAT!" : "VICTORY!", AlignCenter, OutcomeColors[Outcome],
             ColorBlack);
    DrawMatchSummary();
  }
  if (!MatchRunning) DrawLobbyHint();
  if (const char* hint = HintLine())
    DrawText(ScreenSurface, ViewCentreX, HintTop, JoinText(hint, ""), AlignCenter, ColorCyan, ColorBlack);
  DrawNotices();
  DrawChat();
  if (HelpShown) DrawHelp();  // over everything but the pointer
}

void DrawMatchSummary() {
  // Every line has the same width, so that the centred lines form one table.
  char line[40], time[24];
  std::snprintf(time, sizeof time, "%u:%02u", ClockSeconds / 60, ClockSeconds % 60);  // what the panel shows
  std::snprintf(line, sizeof line, "Time played %-21s", time);
  DrawText(ScreenSurface, ViewCentreX, 22, JoinText(line, ""), AlignCenter, ColorWhite, ColorBlack);
  // Only the machine that simulates has counted the seats' records.
  if (GameType == GameClient) return;
  std::snprintf(line, sizeof line, "Seat Name      Made  Lost  Gens  ");
  DrawText(ScreenSurface, ViewCentreX, 34, JoinText(line, ""), AlignCenter, ColorWhite, ColorBlack);
  int16_t y = 46;
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    if (!TookPart(p)) continue;
    const TPlayer& P = Players[p];
    const TSeatRecord& r = SeatRecords[p];
    std::snprintf(line, sizeof line, "%4u %-8.8s %5u %5u %5u  ", unsigned(p), P.Name.c_str(),
                  unsigned(std::min<uint32_t>(r.UnitsMade, 99999)), unsigned(std::min<uint32_t>(r.UnitsLost, 99999)),
                  unsigned(r.MostGenerators));
    DrawText(ScreenSurface, ViewCentreX, y, JoinText(line, ""), AlignCenter, P.Color, ColorBlack);
    y = int16_t(y + 10);
  }
}

void DrawNotices() {
  // Above the chat lines, newest lowest; the last second of a line dims it.
  for (int i = 0; i < NoticeCount && Notices[i].Timer > 0; ++i)
    // joined into the reused buffer: a line longer than a string's own room allocates nothing
    DrawText(ScreenSurface, ViewCentreX, int16_t(NoticeBottom - 12 * i), JoinText(Notices[i].Text, ""), AlignCenter,
             Notices[i].Timer > NoticeFadeFrames ? ColorYellow : ColorGrey, ColorBlack);
}

void DrawChat() {
  if (ChatActive) {
    // The cursor cell blinks for ticks 10..19 of every 30; its box is always there.
    DrawText(ScreenSurface, 165, 590, JoinText(ChatText, Phase30 / 10 == 1 ? "|" : " "), AlignLeft,
             Players[LocalPlayer].Color, ColorBlack);
    // Sixteen rows up from y 580, newest lowest; a line of two rows leaves the oldest out.
    int rows = 0;
    for (int i = 0; i < MessageLineCount; ++i) {
      rows += ChatLineRows(165, MessageLines[i]);
      if (rows > MessageLineCount) break;
      DrawChatLine(165, int16_t(590 - 10 * rows), MessageLines[i]);
    }
  } else if (MessageShowTimer > 0) {
    DrawChatLine(165, int16_t(590 - 10 * ChatLineRows(165, MessageLines[0])), MessageLines[0]);
    MessageShowTimer -= 1;
  }
}

void TakeScreenshot() {
  std::string name, reason;
  if (SaveScreenshot(ScreenSurface, name, reason))
    AddNoticef("Saved %s", name.c_str());
  else
    AddNoticef("Screenshot not saved: %s", reason.c_str());
}

void ShowLoadingScreen() {
  ForgetGround();
  SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
  DrawText(ScreenSurface, 400, 300, "LOADING...", AlignCenter, ColorWhite, 0);
  PresentScreen();
}
