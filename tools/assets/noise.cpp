// Fixed-seed generators and hashed value noise for the asset tool.
#include "noise.h"

#include <cmath>

// Two separate sources of repeatable numbers. The xorshift pair advances a state held by the
// caller, so its results depend on the order of calls. The lattice functions keep no state:
// LatticeValue hashes a point and seed, ValueNoise blends the four corners of a cell, and
// FractalNoise adds up rescaled layers of that.
uint32_t XorShift(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

double NoiseSample(uint32_t& state) { return XorShift(state) / 2147483647.5 - 1.0; }

double LatticeValue(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u ^ uint32_t(x) * 0x85EBCA6Bu ^ uint32_t(y) * 0xC2B2AE35u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h / 4294967295.0;
}

namespace {

double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }

int Wrap(int v, int period) {
  if (period <= 0) return v;
  v %= period;
  // The remainder of a negative v is negative or 0: -1 with period 4 stays -1, then becomes 3.
  return v < 0 ? v + period : v;
}

}  // namespace

double ValueNoise(double x, double y, int period, uint32_t seed) {
  double fx = std::floor(x), fy = std::floor(y);
  int x0 = int(fx), y0 = int(fy);
  double tx = Smooth(x - fx), ty = Smooth(y - fy);
  int xa = Wrap(x0, period), xb = Wrap(x0 + 1, period);
  int ya = Wrap(y0, period), yb = Wrap(y0 + 1, period);
  double top = LatticeValue(xa, ya, seed) * (1 - tx) + LatticeValue(xb, ya, seed) * tx;
  double bottom = LatticeValue(xa, yb, seed) * (1 - tx) + LatticeValue(xb, yb, seed) * tx;
  return top * (1 - ty) + bottom * ty;
}

double FractalNoise(double x, double y, int period, int octaves, uint32_t seed) {
  double sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; o++) {
    sum += ValueNoise(x, y, period, seed + uint32_t(o) * 7919u) * weight;
    total += weight;
    x *= 2;
    y *= 2;
    // Doubling the period along with the coordinates keeps each octave tiling over the caller's
    // original span.
    if (period > 0) period *= 2;
    weight *= 0.5;
  }
  return sum / total;
}
