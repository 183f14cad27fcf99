// The help overlay and the lobby's hint line.
#include "render/help.h"

#include <SDL_gfxPrimitives.h>

#include "core/state.h"
#include "render/screen.h"
#include "render/text.h"
#include "ui/lobby.h"

namespace {

constexpr int16_t ViewCentreX = 480;  // the middle of the world view, 160 + 640 / 2
// Screen coordinates, symmetrical about the world view: 168 and 792 lie 312 either side of
// ViewCentreX, and 16 and 584 leave the same margin above and below in a 600-pixel view. Moving
// one edge alone takes the centred title and closing line off the middle of the box.
constexpr int16_t BoxLeft = 168, BoxTop = 16, BoxRight = 792, BoxBottom = 584;
// Sets the longest line: 792 - 180 leaves 612 pixels, which at 8 pixels a character holds 76.
constexpr int16_t TextLeft = 180;
// The 38 entries of HelpLines start at y 42, so the last is drawn at 42 + 37 * 11 = 449, above the
// closing line at 568. A larger step or more entries use up that gap.
constexpr int16_t LineHeight = 11;

// One line of the help: a heading in yellow, or a text in white; an empty text is a gap.
struct THelpLine {
  bool Heading;
  // Points at a string literal, so nothing is freed. A gap is "" and not null, because DrawHelp
  // passes every Text on without a test.
  const char* Text;
};

// At most 76 characters a line, to stay inside the box.
constexpr THelpLine HelpLines[] = {
    {true, "Goal"},
    {false, "Leave no enemy an army: \"VICTORY!\" then shows, and \"DEFEAT!\" when your"},
    {false, "team has none left. Units fight by themselves whatever is in range."},
    {false, "Press Start on the lower panel to play; right click a seat's name to take"},
    {false, "that seat, click its letter for a computer or an empty seat."},
    {false, ""},
    {true, "Units"},
    {false, "Tick      [e] 50. Strikes a grey generator to capture it; turns into a"},
    {false, "          Factory ([e] 200) or a Turel ([e] 100) with the panel's buttons."},
    {false, "Tank      [e] 50. The fighting unit."},
    {false, "Factory   Makes Ticks and Tanks; they go where you last sent the Factory."},
    {false, "Turel     A turret that stays put; hits buildings hard, Ticks less."},
    {false, "Generator Pays its holder 10 energy a second until it is used up."},
    {false, ""},
    {true, "Mouse"},
    {false, "Left drag selects your units (Shift adds); a quick second click selects"},
    {false, "every unit of that kind on screen. Right click moves the selection; a"},
    {false, "quick second right click moves past enemies. On the minimap: left click"},
    {false, "looks there, right click sends the selection there."},
    {false, ""},
    {true, "Keys"},
    {false, "Ctrl + digit makes a group, the digit selects it, Shift + digit adds it."},
    {false, "Delete turns selected buildings into Ticks. Arrows or screen edges scroll."},
    {false, "Pause pauses, Escape then Space quits, F4 full screen, F12 screenshot."},
    {false, "Enter opens the chat line; Enter sends it, Escape drops it."},
    {false, ""},
    {true, "Typed commands (on the chat line)"},
    {false, "-uplvl a free upgrade level   -nofog fog of war off or on"},
    {false, "-iamai the computer plays you  -dbgp Tab then shows the statistics"},
    {false, ""},
    {true, "Panel"},
    {false, "[e]    energy: your stock at the top, a button's price under the pointer"},
    {false, "LV     your upgrade level; its button buys the next level"},
    {false, "14/60  your army (Ticks, Tanks, Factories, Turels) of at most 60"},
    {false, "NU     a client's unit records per update, on the lobby's last row"},
    {false, "Seats  team, P player / C computer / - empty, name, level, army"},
    {false, "COMPUTER  the computer's level for the next match: easy, normal, hard"},
    {false, "Time   the match's time; a click on it records replays or not (green: on)"},
};

}  // namespace

// Keeps no state: DrawOverlays calls it each frame while HelpShown is set, after the banners and
// the chat, so that the box covers them. The fill has to come before the outline and the text,
// which it would otherwise paint over.
void DrawHelp() {
  boxColor(ScreenSurface, BoxLeft, BoxTop, BoxRight, BoxBottom, ColorBlack);
  rectangleColor(ScreenSurface, BoxLeft, BoxTop, BoxRight, BoxBottom, ColorWhite);
  DrawText(ScreenSurface, ViewCentreX, 24, "How to play", AlignCenter, ColorYellow, 0);
  int16_t y = 42;
  for (const THelpLine& line : HelpLines) {
    DrawText(ScreenSurface, TextLeft, y, line.Text, AlignLeft, line.Heading ? ColorYellow : ColorWhite, 0);
    // Gaps advance y as well, which is what makes an empty entry a blank row.
    y = int16_t(y + LineHeight);
  }
  DrawText(ScreenSurface, ViewCentreX, 568, "Any key or click closes this help", AlignCenter, ColorGrey, 0);
}

// DrawOverlays calls this only while no match runs, so its second line at y 266 never meets the
// lost-connection banner at y 270, which needs a running match.
void DrawLobbyHint() {
  DrawText(ScreenSurface, ViewCentreX, 250, "F1: how to play", AlignCenter, ColorWhite, ColorBlack);
  // Asked again on every call, so the line comes and goes as the seats change.
  if (StartPossible()) DrawText(ScreenSurface, ViewCentreX, 266, "Press Start", AlignCenter, ColorYellow, ColorBlack);
}
