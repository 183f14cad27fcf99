// The lobby's seat setup as the player left it, kept through the lobby's Reset and in
// the settings file: each seat's controller and team, in single player and on a
// server. The lobby writes it and applies it after a reset; this module owns it.
#pragma once

#include <cstdint>
#include <string>

#include "core/state.h"

// Seats 1..12 (seat 0, the neutral one, is never set in the lobby). Exactly one seat
// is ControllerHuman, the local player's; the others are closed or the computer's.
extern uint8_t KeptControllers[MaxSeat + 1];
// The seats' Melee teams, 1..12 (Coop puts every seat on one team).
extern uint8_t KeptTeams[MaxSeat + 1];

// What a reset gives: the player on seat 1, the computer on the others, seat p on team p.
void ForgetSeatSetup();
// The seat the kept setup gives the local player.
uint8_t KeptLocalSeat();
// The settings file's forms: twelve letters of ControllerChars ("PCC---------") and
// twelve decimals joined by commas ("1,2,3,...,12"). A text that is not exactly such a
// form (a wrong length, another letter, not one "P", a team outside 1..12) is refused
// and the kept setup stays as it was.
std::string SeatLetters();
std::string SeatTeams();
bool ReadSeatLetters(const std::string& text);
bool ReadSeatTeams(const std::string& text);
