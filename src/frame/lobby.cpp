// The lobby drawn.
#include "frame/lobby.h"

#include "core/state.h"
#include "net/finder.h"
#include "net/lookup.h"
#include "net/session.h"
#include "net/transport.h"
#include "render/screen.h"
#include "render/shapes.h"
#include "render/text.h"
#include "ui/keys.h"
#include "ui/lobby.h"

namespace {

const char* const GameTypeNames[3] = {"single", "server", "client"};
const char* const GameModeNames[2] = {"Melee", "Coop"};

void Label(int16_t x, int16_t y, const std::string& text, uint8_t alignment, uint32_t color) {
  DrawText(PanelSurface, x, y, text, alignment, color, 0);
}

// Yellow for the field being edited, otherwise white or grey by `enabled`.
uint32_t FieldColour(uint8_t field, bool enabled) { return EditField == field ? ColorYellow : StateColors[enabled]; }

// Team, the line and N or Y from x 86, on the button row or, choosing a server, above it.
void DrawClientTeam(int16_t y) {
  Label(86, y, JoinText("Team:", U8ToText(ClientTeam)), AlignLeft, ColorWhite);
  DrawSegment(PanelSurface, 140, int16_t(y - 6), 140, int16_t(y + 14), ColorWhite);
  Label(151, int16_t(y + 1), ClientReady ? "Y" : "N", AlignCenter, ColorWhite);
}

void DrawClientRows() {
  if (LookUpPending())
    Label(2, 386, "Connecting...", AlignLeft, ColorWhite);
  else
    Label(2, 386, AddressText, AlignLeft, FieldColour(AddressField, !ClientConnected));
  if (ClientChoosing()) {
    // Connect and Watch side by side, as Up and Start are; while one waits it says
    // "Cancel" and the other is grey.
    const bool watchWaits = WatchPending();
    const bool connectWaits = LookUpPending() && !watchWaits;
    Label(40, 566, connectWaits ? "Cancel" : "Connect", AlignCenter, StateColors[!watchWaits]);
    DrawSegment(PanelSurface, 80, 560, 80, 580, ColorWhite);
    Label(120, 566, watchWaits ? "Cancel" : "Watch", AlignCenter, StateColors[!connectWaits]);
    DrawClientTeam(546);
    return;
  }
  Label(40, 566, "Discon.", AlignCenter, ColorWhite);
  if (!MatchRunning)
    DrawClientTeam(566);
  else
    Label(96, 566, JoinText("NU:", U8ToText(UnitsPerUpdate)), AlignLeft, ColorWhite);
}

}  // namespace

void DrawLobby() {
  Label(5, 346, JoinText("Name: ", PlayerName), AlignLeft, FieldColour(NameField, !MatchRunning));
  const uint8_t type = GameType < 3 ? GameType : uint8_t(GameSingle);
  Label(80, 366, JoinText("Game type: ", GameTypeNames[type]), AlignCenter,
        StateColors[!MatchRunning && !ServerOpen && !ClientBusy()]);
  if (GameType == GameClient) {
    DrawClientRows();
    return;
  }
  Label(120, 566, MatchRunning ? "Reset" : "Start", AlignCenter, StateColors[ServerOpen || GameType == GameSingle]);
  Label(120, 386, GameModeNames[GameMode == ModeCoop ? 1 : 0], AlignCenter, StateColors[!MatchRunning]);
  DrawSegment(PanelSurface, 80, 380, 80, 400, ColorWhite);
  if (ContinueOffered()) Label(40, 566, "Continue", AlignCenter, ColorWhite);
  if (GameType == GameServer) {
    Label(5, 386, PortText, AlignLeft, FieldColour(AddressField, !ServerOpen));
    Label(40, 566, ServerOpen ? "Down" : "Up", AlignCenter, StateColors[!MatchRunning]);
  }
}

void DrawFoundServers() {
  if (FoundCount == 0) Label(2, 407, "Finding servers...", AlignLeft, ColorGrey);
  for (int row = 0; row < FoundListRows && LobbyScroll + row < FoundCount; ++row) {
    const TFoundServer& s = Found[LobbyScroll + row];
    const int16_t y = int16_t(407 + 20 * row);
    // In the seat list's columns: the mode where the team is, the name where a seat's is.
    // A match under way takes no one: its row is grey, and says so instead of the seats.
    const uint32_t colour = StateColors[!s.Running];
    Label(10, y, s.Mode == ModeCoop ? "C" : "M", AlignCenter, colour);
    Label(44, y, s.Name, AlignLeft, colour);
    if (s.Running)
      Label(158, y, "run", AlignRight, colour);
    else
      Label(158, y, JoinText(U8ToText(s.Players) + "/", U8ToText(uint8_t(s.Players + s.Open))), AlignRight, colour);
  }
}
