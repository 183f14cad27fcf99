// The help overlay and the lobby's hint line.
#include "frame/help.h"

#include "core/state.h"
#include "render/screen.h"
#include "render/shapes.h"
#include "render/text.h"
#include "ui/hints.h"
#include "ui/lobby.h"

namespace {

constexpr int16_t ViewCentreX = 480;  // the middle of the world view, 160 + 640 / 2
constexpr int16_t BoxLeft = 168, BoxTop = 16, BoxRight = 792, BoxBottom = 584;
constexpr int16_t TextLeft = 180;
constexpr int16_t LineHeight = 10;

// One line of the help: a heading in yellow, or a text in white; an empty text is a gap.
struct THelpLine {
  bool Heading;
  const char* Text;
};

// At most 76 characters a line, to stay inside the box, and at most 52 lines, to end
// above the closing line at y 568.
constexpr THelpLine HelpLines[] = {
    {true, "Goal"},
    {false, "Leave no enemy an army: \"VICTORY!\" then shows, and \"DEFEAT!\" when your"},
    {false, "team has none left. Units fight by themselves whatever is in range."},
    {false, "Press Start on the lower panel to play. In single player the match waits"},
    {false, "while this help is open; a LAN match goes on."},
    {false, ""},
    {true, "Units"},
    {false, "Tick      [e] 50. 150 hit points, strikes for 50 at touch range: strong"},
    {false, "          up close. Takes a grey generator at its first blow; turns into"},
    {false, "          a Factory ([e] 200, no unit near it) or a Turel ([e] 100)."},
    {false, "Tank      [e] 50. 80 hit points, shoots for 11 at range (16 on a Tick)."},
    {false, "Factory   Makes Ticks and Tanks; they go where you last sent the Factory."},
    {false, "Turel     A turret that stays put and shoots far; hits buildings hard."},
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
    {false, "Delete turns selected buildings into Ticks (press twice for your last"},
    {false, "Factory). Arrows or screen edges scroll."},
    {false, "Pause pauses, Escape then Space quits, F4 full screen, F12 screenshot."},
    {false, "Enter opens the chat line; Enter sends it, Escape drops it."},
    {false, ""},
    {true, "Typed commands (on the chat line)"},
    {false, "-uplvl a free upgrade level   -nofog fog of war off or on"},
    {false, "-iamai the computer plays you  -dbgp Tab then shows the statistics"},
    {false, ""},
    {true, "Panel, from the top (a right click lowers what a click raises)"},
    {false, "Counts   your Factories, Turels, Ticks, Tanks; generators, energy [e],"},
    {false, "         army of at most 60; the bottom row counts those selected"},
    {false, "Build    Factory, Turel (lit with Ticks selected); Tick, Tank (lit with"},
    {false, "         a Factory; a busy one queues up to 5, \"+N\"). The pointer on a"},
    {false, "         button shows its price in [e]. A yellow line says why not."},
    {false, "LV       your upgrade level; a click buys the next for all your units"},
    {false, "COMPUTER the computer's level for the next match: easy, normal, hard"},
    {false, "X        \"Cancle\": takes back the last queued product, else the one"},
    {false, "         under way, and gives its energy back"},
    {false, "Time     the match's time; a click on it records replays (green: on)"},
    {false, "Options  speaker: sound volume; mouse: edge scrolling (green: on);"},
    {false, "         arrows: scroll speed"},
    {false, "Lobby    Name, Game type, Melee or Coop; the seats: team, P player, C"},
    {false, "         computer or - empty (click it), name (right click takes the seat),"},
    {false, "         level, army; Start or Reset. A server: its port, Up or Down. A"},
    {false, "         client: its address, Connect, Team: and N or Y (ready); in a match"},
    {false, "         NU: the units each update of the server brings (more: smoother)."},
    {false, "         Not yet connected, it lists the servers found: a click joins one;"},
    {false, "         Watch beside Connect watches its matches (Esc, Space: back)."},
};

// Eleven computers are a lot for a first match; the lobby says how to make it gentler,
// below the lines where "Pause!" and the exit prompt show.
constexpr char FirstMatchText[] = "First match? Set COMPUTER to easy, or click a seat's C to empty it";

}  // namespace

void DrawHelp() {
  DrawBox(ScreenSurface, BoxLeft, BoxTop, BoxRight, BoxBottom, ColorBlack);
  DrawOutline(ScreenSurface, BoxLeft, BoxTop, BoxRight, BoxBottom, ColorWhite);
  DrawText(ScreenSurface, ViewCentreX, 24, "How to play", AlignCenter, ColorYellow, 0);
  int16_t y = 42;
  for (const THelpLine& line : HelpLines) {
    // Joined into the reused buffer: a line is too long for a string's own, and the help
    // is drawn every frame it is open.
    DrawText(ScreenSurface, TextLeft, y, JoinText(line.Text, ""), AlignLeft, line.Heading ? ColorYellow : ColorWhite,
             0);
    y = int16_t(y + LineHeight);
  }
  DrawText(ScreenSurface, ViewCentreX, 568, "Any key or click closes this help", AlignCenter, ColorGrey, 0);
}

void DrawLobbyHint() {
  DrawText(ScreenSurface, ViewCentreX, 250, "F1: how to play", AlignCenter, ColorWhite, ColorBlack);
  if (StartPossible()) DrawText(ScreenSurface, ViewCentreX, 266, "Press Start", AlignCenter, ColorYellow, ColorBlack);
  if (FirstMatchAhead())
    DrawText(ScreenSurface, ViewCentreX, 322, JoinText(FirstMatchText, ""), AlignCenter, ColorCyan, ColorBlack);
}
