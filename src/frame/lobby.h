// The lobby drawn on the lower panel (rows of 20 pixels from y 340): the name, game
// type, port or address, mode, and Start/Reset, Up/Down or Connect. It stays on the
// panel during a match, greyed where it no longer acts. It owns no state.
#pragma once

// The lobby rows on PanelSurface: the last step of the panel's redraw.
void DrawLobby();
// Where the seats are shown, the servers found, a client's list before it connects: mode,
// name, and players of the seats they may hold, or "run" for a match under way.
void DrawFoundServers();
