// The computer opponent: each unit of a computer seat (and of seat 0) decides for
// itself at the end of its scan. It keeps no state of its own.
#pragma once

#include <cstdint>
#include <string_view>

// The levels by name, "easy", "normal" and "hard", as the settings file and the tools
// write them.
extern const char* const LevelNames[3];
// The level of a name of LevelNames; false, leaving `level` alone, for any other text.
bool LevelByName(std::string_view name, uint8_t& level);

void ComputerDecide(uint16_t u);
void SeekGenerator(uint16_t u);
void Scout(uint16_t u);
void HuntSighting(uint16_t u);
// (v + 1511) mod 5000: the deterministic walk of patrols.
int16_t Wrap(int16_t v);
