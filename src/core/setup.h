// Match setup: the reset to the lobby's defaults, the layout of a new match, and the
// seat operations of the lobby.
#pragma once

#include <cstdint>
#include <string_view>

void ResetMatch();
void StartMatch();
// Seeds the one generator and shuffles the start positions with it: the seed is all
// the chance a match has, so a replay that keeps it plays the match again.
void SeedMatch(uint32_t seed);
void ShuffleStarts();
void InitSeats();
void SetSeatController(uint8_t p);
void ApplyTeams();
void SwapSeats(uint8_t a, uint8_t b);
bool AllReady();
// The modes as a command line names them, in the order of their values (ModeMelee,
// ModeCoop); ModeByName reads one, false and `mode` left alone for any other text.
constexpr char ModeChoice[] = "melee|coop";
bool ModeByName(std::string_view name, uint8_t& mode);
void PlaceGenerators();
void PlaceBases();
void PlaceBase(int16_t x, int16_t y, uint8_t p);
void PlaceHorde();
