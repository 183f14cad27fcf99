// The client side of a LAN match. The client announces itself to the server every 30
// ticks, takes its seat and the lobby from the roster, copies the unit table piece by
// piece from the state messages, shows the lines the server relays, and sends the
// local player's orders, pause requests and chat lines.
#pragma once

#include <cstdint>
#include <string>

#include "core/state.h"

// The slot as it was just before a state message wrote over it; ApplyUnitUpdate
// compares the two.
extern TUnit PreviousUnit;

// The client's network step, early in every tick: applies what the server sent, then,
// every 30 ticks, sends the join (in the lobby) or the sync (in a match).
void ClientTick();
// Each sends one message to the server while connected; a lost one is not resent.
void SendOrder(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t code);
void SendPauseRequest();  // the pause itself comes back with the next state message
void SendChatLine(const std::string& text);  // the line comes back relayed by the server
