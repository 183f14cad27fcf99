// The six sound effects: the audio device, the chunks and the one-at-a-time playing
// rule. This module owns the chunks from start-up to shutdown.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>

#include "core/services.h"

extern Mix_Chunk* SndAlarm;
extern Mix_Chunk* SndExplode;
extern Mix_Chunk* SndLighting;
extern Mix_Chunk* SndLighting2;
extern Mix_Chunk* SndTLaser;
extern Mix_Chunk* SndTickA;
constexpr uint8_t DefaultSoundVolume = 32;
extern uint8_t SoundVolume;  // 0..127, applied each time an effect plays
// The files of "sounds", in the order of TSound.
extern const char* const SoundFiles[SoundKinds];

// Opens the device and loads the effects; clears Running first and sets it again once
// the device is open. A missing file leaves its chunk null and that effect silent.
void OpenAudio();
void CloseAudio();
// Plays `chunk` on behalf of unit slot `unit` (only when that unit is in view), or
// always when `unit` is 0. A new effect cuts off the one before.
void PlayChunk(Mix_Chunk* chunk, uint16_t unit);
// The chunk of a sound the simulation asks for.
Mix_Chunk* SoundChunk(TSound sound);
