// Sound effects through SDL_mixer.
#include "platform/sound.h"

#include <SDL.h>

#include "core/state.h"
#include "platform/files.h"

Mix_Chunk* SndAlarm = nullptr;
Mix_Chunk* SndExplode = nullptr;
Mix_Chunk* SndLighting = nullptr;
Mix_Chunk* SndLighting2 = nullptr;
Mix_Chunk* SndTLaser = nullptr;
Mix_Chunk* SndTickA = nullptr;
uint8_t SoundVolume = DefaultSoundVolume;

const char* const SoundFiles[SoundKinds] = {"alarm.wav",     "explode.wav", "lighting.wav",
                                            "lighting2.wav", "t_laser.wav", "tick_a.wav"};

namespace {

// In the order they are loaded, which is the order of TSound.
Mix_Chunk** const Chunks[SoundKinds] = {&SndAlarm, &SndExplode, &SndLighting, &SndLighting2, &SndTLaser, &SndTickA};

}  // namespace

void OpenAudio() {
  Running = false;
  if (SDL_Init(SDL_INIT_AUDIO) != 0) return;
  if (Mix_OpenAudio(22050, AUDIO_S16LSB, 1, 1024) != 0) return;
  for (int i = 0; i < SoundKinds; ++i) *Chunks[i] = Mix_LoadWAV(AssetPath("sounds", SoundFiles[i]).c_str());
  Running = true;
}

void CloseAudio() {
  for (Mix_Chunk** chunk : Chunks) {
    if (*chunk) Mix_FreeChunk(*chunk);
    *chunk = nullptr;
  }
  Mix_CloseAudio();
}

void PlayChunk(Mix_Chunk* chunk, uint16_t unit) {
  if (!chunk) return;
  if (unit > 0 && (unit > MaxUnits || Units[unit].Visibility < 2)) return;
  // Every effect lands on channel 0 once it is freed: at most one is heard at a time.
  Mix_HaltChannel(0);
  Mix_VolumeChunk(chunk, SoundVolume);
  Mix_PlayChannel(-1, chunk, 0);
}

Mix_Chunk* SoundChunk(TSound sound) { return sound < SoundKinds ? *Chunks[sound] : nullptr; }
