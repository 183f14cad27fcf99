// The computer opponent: each unit of a computer seat (and of seat 0) decides for
// itself at the end of its scan. It keeps no state of its own.
#pragma once

#include <cstdint>

void ComputerDecide(uint16_t u);
void SeekGenerator(uint16_t u);
void Scout(uint16_t u);
void HuntSighting(uint16_t u);
// (v + 1511) mod 5000: the deterministic walk of patrols.
int16_t Wrap(int16_t v);
