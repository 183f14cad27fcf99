// Deterministic randomness for the asset tool: a fixed-seed xorshift for sound
// samples and a hashed value noise (optionally periodic, for seamless tiles).
// Nothing here touches the C library's rand, so every run makes the same bytes.
#pragma once

#include <cstdint>

// Next value of a 32-bit xorshift generator; state must not be 0.
uint32_t XorShift(uint32_t& state);

// Uniform in -1..1 from the generator.
double NoiseSample(uint32_t& state);

// A value in 0..1 fixed by the lattice point and the seed.
double LatticeValue(int x, int y, uint32_t seed);

// Smooth value noise in 0..1 at (x, y) on a lattice of unit cells; when period > 0
// the lattice wraps every period cells, so the noise tiles.
double ValueNoise(double x, double y, int period, uint32_t seed);

// Sum of octaves of ValueNoise, each twice as fine and half as strong; 0..1.
double FractalNoise(double x, double y, int period, int octaves, uint32_t seed);
