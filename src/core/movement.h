// Movement in jumps of Speed pixels, the displayed position sliding after them,
// and the push that separates overlapping units.
#pragma once

#include <cstdint>

void Interpolate(uint16_t u);
void MoveStep(uint16_t u);
// Pushes mover u away from its nearest unit n, whose edge distance is d.
void Separate(uint16_t u, uint16_t n, int16_t d);
void UpdateMini(uint16_t u);
