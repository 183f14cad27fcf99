// The only calls the simulation makes outward. The game links the real definitions
// (sound, minimap); tests and headless tools link versions that just record the request.
#pragma once

#include <cstdint>

// The six effects, in the order the sound module loads them.
enum TSound : uint8_t { SoundAlarm, SoundExplode, SoundLighting, SoundLighting2, SoundTLaser, SoundTickA };
constexpr int SoundKinds = 6;

// Plays an effect on behalf of unit slot `unit` (heard only when that unit is in view),
// or always when `unit` is 0.
void PlaySound(TSound sound, uint16_t unit);
// Marks unit slot `unit` on the minimap surface being rebuilt this frame.
void MinimapMark(uint16_t unit);
