// Movement in jumps of Speed pixels, the displayed position sliding after them,
// and the push that separates overlapping units.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

void Interpolate(uint16_t u);
void MoveStep(uint16_t u);
// Interpolate, then MoveStep: the unit pass's movement of one unit.
void Move(uint16_t u);
// Pushes mover u away from its nearest unit n, whose edge distance is d.
void Separate(uint16_t u, uint16_t n, int16_t d);
void UpdateMini(uint16_t u);

// 2^32 / s plus one, for the step counts s of a slide up to 64.
constexpr std::array<uint64_t, 65> ReciprocalTable() {
  std::array<uint64_t, 65> r{};
  for (uint64_t s = 1; s < r.size(); ++s) r[s] = (uint64_t(1) << 32) / s + 1;
  return r;
}
inline constexpr std::array<uint64_t, 65> SlideReciprocals = ReciprocalTable();

// a / s as C++ divides (toward zero), for |a| < 65536 and s > 0: the share of a slide
// that one frame moves. A division would stall the unit pass on every sliding unit, so
// the usual step counts multiply by the reciprocal instead, which is exact there: its
// error stays below 1 / 65536 of a, less than the 1 / s that would change the quotient.
// A slide of no steps is the whole way at once rather than a division by zero.
inline int SlideShare(int a, int s) {
  if (s < 1 || s >= int(SlideReciprocals.size())) return s == 0 ? a : a / s;
  const int q = int((uint64_t(std::abs(a)) * SlideReciprocals[size_t(s)]) >> 32);
  return a < 0 ? -q : q;
}
