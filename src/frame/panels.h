// What is drawn over the world view: the side panel (rebuilt every fourth frame with
// the build panel, lobby, minimap and seat list), the statistics overlay, the drag
// rectangle, the pause, exit and outcome banners, the first-match hint, the chat, and
// the game's pointer (not over the help); and the loading screen. Everything drawn
// reads state owned elsewhere.
#pragma once

// The panels step of a frame, after the fog; also counts MessageShowTimer down.
void DrawPanels();
// The side panel composed anew: the build panel and lobby, the minimap and the seat list.
// DrawPanels does it every fourth frame; a replay's seek does it at once.
void ComposePanel();
// The view frame and the sighting rings on MinimapSurface, the minimap onto the panel,
// and the minimap cleared for the next marks.
void DrawMinimap();
// Eight seats from LobbyScroll + 1: team, controller, name and label, level, army.
void DrawPlayerList();
// Energy, army, counts and level of every seat that takes part, in a box over the world view.
void DrawStats();
void DrawDragBox();
// "Pause!", the exit prompt, the outcome, the lobby's hint line, the first-match hint,
// the notices, the chat, then the help.
void DrawOverlays();
// Under the outcome: the time played and, on the machine that simulates, the units
// made and lost and the most generators held of every seat that took part.
void DrawMatchSummary();
// The local notices over the lower world view, newest lowest.
void DrawNotices();
// The open chat line with all sixteen message lines, or the newest line for a while.
void DrawChat();
// Saves the screen as it stands and tells the player the file's name, or why not, on
// a notice line.
void TakeScreenshot();
// Black screen with "LOADING..." centred on x 400, its top at y 300, shown at once.
void ShowLoadingScreen();
