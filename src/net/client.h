// The client side of a LAN match. The client announces itself to the server every 30
// ticks, takes its seat and the lobby from the roster, copies the unit table piece by
// piece from the state messages, shows the lines the server relays, and sends the
// local player's orders, pause requests and chat lines.
#pragma once

#include <cstdint>
#include <string>

#include "core/state.h"
#include "net/codec.h"

// The slot as it was just before a state message wrote over it; ApplyUnitUpdate
// compares the two.
extern TUnit PreviousUnit;
// Ticks since the last datagram from the server, counted up to the limit at which the
// connection shows as lost.
extern int16_t ServerSilence;
// The server said its match runs before this machine knew its seat in it.
extern bool StartHeard;

// Nothing has come from the server for SilenceLimit ticks: the match shown is
// not live, and the client keeps asking for its seat.
bool ServerLost();
// The protocol this machine speaks with its server: 0 until the server has answered,
// then the design's (16) or the newer one (17).
uint8_t ServerProtocol();
// The spectators watching this machine's server, as the server last said (0 after a
// few seconds of its silence on that).
uint8_t WatchingCount();
// The number that names this machine to a server of the newer protocol, chosen at its
// first use in this process.
uint32_t OwnSession();
// Writes a state message's record over the slot and presents the change, as the
// records of the local seat's units are taken for a seat, and any other's for a spectator.
void ApplyRecord(uint16_t slot, const TUnitRecord& r);
// The server's match runs, but this machine does not yet know its seat in it: it goes
// on joining and shows no picture of the match.
bool JoiningMatch();
// A connection begins afresh: nothing unheard, no chat line waiting, no seat known.
void ResetClientSession();
// The client's network step, early in every tick: applies what the server sent, then,
// every 30 ticks, sends the join (until it plays a match, or when the server has fallen
// silent) and the sync (in a match), and resends the chat line that has not come back.
void ClientTick();
// Each sends one message to the server while connected; a lost one is not resent.
// An order that chooses units also runs at once on this machine's own units, whose
// flags then stand against the server's records until a round trip has passed.
void SendOrder(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t code);
void SendPauseRequest();  // the pause itself comes back with the next state message
// The line goes out, and again every 30 ticks until it comes back relayed by the
// server; lines typed meanwhile wait their turn.
void SendChatLine(const std::string& text);
