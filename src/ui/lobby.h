// The lobby's controls on the lower panel (rows of 20 pixels from y 340): the name,
// game type, port or address, mode, seats and teams, the servers found, and Start/Reset,
// Continue, Up/Down or Connect and Watch, pressed and typed. This module owns EditField,
// the finder's refresh and what a watch begun here gives back at its end; the session
// state it sets lives with the network code (net/session.h), the servers found with the
// finder (net/finder.h).
#pragma once

#include <cstdint>
#include <string>

// The text field being edited: 0 none, NameField or AddressField.
extern uint8_t EditField;
constexpr uint8_t NameField = 1;
constexpr uint8_t AddressField = 2;  // the port on a server, the address on a client

// What the seat list shows after a seat's name: "(?)" for a silent remote seat, the
// ready flag in the lobby, and "<" for a client's own seat; nothing in single player.
// In a replay a computer seat shows its level's initial: "(e)", "(n)" or "(h)".
std::string PlayerLabel(uint8_t seat);
// True when Start, or Reset, would act now: always in single player, on a server once
// it is up and every human seat is ready, never on a client.
bool StartPossible();
// Continue is offered in single player's lobby when a match was left before its outcome.
bool ContinueOffered();
// The client's address is in use: connected, or its host name being looked up.
bool ClientBusy();
// A client's endpoint is open to play on a server: its lobby shows the server's seats,
// and its button row Discon., Team and ready (NU in a match).
bool ClientJoined();
// A client neither joined nor watching live, with no match, chooses a server: the servers
// found on the list's first seven rows, Team and ready on the eighth, Connect and Watch below.
bool ClientChoosing();
// The lobby's Watch waits for its host name's lookup or for the server's first answer;
// the button then says "Cancel".
bool WatchPending();
// A live watch begun at the lobby ends: the endpoint closed, the match cleared, and the
// client's lobby as it was before Watch, its view and statistics as the player had them.
void LeaveWatch();
// The step of the open text field, once per frame while the chat line is closed.
void EditLobbyField();
// Takes the answer to the lookup of the server's host name, once per frame before the
// presses: the client's endpoint opens toward the address found, to join or to watch,
// or a notice says that no host of that name was found.
void StepLobbyConnect();
// A client that is not connected lists the servers found where the seats are shown.
bool ServerListShown();
// The finder's step, once per frame: while the list shows, the servers are asked every
// three seconds and their answers taken in, and a server that missed two rounds leaves
// the list; otherwise the finder is closed and the list emptied.
void StepLobbyFinder();
// How far the mouse wheel scrolls the list of seats, or of the servers found.
uint8_t LobbyScrollLimit();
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
