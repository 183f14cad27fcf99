// The six sound effects, synthesised sample by sample (mono, signed 16-bit, 22050 Hz)
// and written as WAV files with a header of our own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int SampleRate = 22050;
constexpr int SoundCount = 6;
// File names without the extension, in the order the game loads them.
extern const char* const SoundNames[SoundCount];

// The samples of one effect, already brought to the common loudness.
std::vector<int16_t> MakeSound(int index);
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples);
