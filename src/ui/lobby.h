// The lobby on the lower panel (rows of 20 pixels from y 340): the name, game type,
// port or address, mode, seats and teams, and Start/Reset, Up/Down or Connect. It
// stays on the panel during a match, greyed where it no longer acts. This module owns
// EditField; the session state it sets lives with the network code (net/session.h).
#pragma once

#include <cstdint>
#include <string>

// The text field being edited: 0 none, 1 the name, 2 the port (server) or the address (client).
extern uint8_t EditField;

extern const char* const GameTypeNames[3];  // "single", "server", "client"
extern const char* const GameModeNames[2];  // "Melee", "Coop"

// Yellow for the field being edited, otherwise white or grey by `enabled`.
uint32_t FieldColour(uint8_t field, bool enabled);
// What the seat list shows after a seat's name: "(?)" for a silent remote seat, the
// ready flag in the lobby, and "<" for a client's own seat; nothing in single player.
// In a replay a computer seat shows its level's initial: "(e)", "(n)" or "(h)".
std::string PlayerLabel(uint8_t seat);
// True when Start, or Reset, would act now: always in single player, on a server once
// it is up and every human seat is ready, never on a client.
bool StartPossible();
// The lobby rows on PanelSurface: the last step of the panel's redraw.
void DrawLobby();
// The step of the open text field, once per frame while the chat line is closed.
void EditLobbyField();
// Takes the answer to the lookup of the server's host name, once per frame before the
// presses: the client's endpoint opens toward the address found, or a notice says that
// no host of that name was found.
void StepLobbyConnect();
// Closes the open text field and applies what was typed; the first step of every left press.
void EndLobbyEdit();
// Records the seats' controllers and teams as the lobby shows them, for the next reset
// and the settings file; every press in the lobby of single player or a server ends
// with it.
void KeepLobbySeats();
// After a reset, gives every seat but the local one its kept controller and team (a
// client's lobby follows its server instead).
void RestoreLobbySeats();
// Presses on the panel below the minimap, after the panel's buttons.
void LobbyLeftPress();
void LobbyRightPress();
