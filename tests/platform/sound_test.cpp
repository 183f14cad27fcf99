// The six effects through SDL_mixer's dummy driver: loading, the view rule, and one
// effect at a time on channel 0.
#include "platform/sound.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/units.h"
#include "front_fixture.h"

namespace {

// A short mono 22050 Hz 16-bit tone, long enough to be still playing when looked at.
void WriteTone(const char* path) {
  const int samples = 22050;
  FILE* f = std::fopen(path, "wb");
  // A failed assertion returns from WriteTone alone; the test that called it goes on.
  ASSERT_NE(f, nullptr);
  auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  // The RIFF length counts everything after its own field: 36 bytes of headers and 44100 of
  // samples, 44136 in all. The numbers are written in the machine's byte order, and WAV wants them
  // little-endian.
  std::fwrite("RIFF", 1, 4, f), u32(36 + samples * 2), std::fwrite("WAVEfmt ", 1, 8, f);
  // PCM, one channel, 22050 samples a second, 22050 * 2 = 44100 bytes a second, 2 bytes a sample
  // frame, 16 bits a sample.
  u32(16), u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
  std::fwrite("data", 1, 4, f), u32(samples * 2);
  for (int i = 0; i < samples; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 0.1))));
  std::fclose(f);
}

const char* const Names[] = {"alarm", "explode", "lighting", "lighting2", "t_laser", "tick_a"};

class SoundTest : public ::testing::Test {
 protected:
  // Starts the program over a sounds folder holding every effect but `missing`.
  void StartWith(const char* missing) {
    front::EnterWorkFolder();
    std::filesystem::create_directory("sounds");
    // An empty `missing` equals no name, so all six files are written.
    for (const char* name : Names)
      if (std::string(name) != missing) WriteTone(("sounds/" + std::string(name) + ".wav").c_str());
    front::Start();
    ASSERT_TRUE(Running);
    // One test leaves the volume at 0, so it is set again after each start.
    SoundVolume = DefaultSoundVolume;
  }
  void TearDown() override {
    ShutDown();
    front::LeaveWorkFolder();
  }
  static uint16_t VisibleUnit(uint8_t visibility) {
    const uint16_t u = CreateUnit(1000, 1000, KindTank, 1);
    Units[u].Visibility = visibility;
    return u;
  }
};

TEST_F(SoundTest, AMissingFileSilencesOnlyItsEffect) {
  StartWith("lighting2");
  for (int s = 0; s < SoundKinds; ++s) EXPECT_EQ(SoundChunk(TSound(s)) == nullptr, s == SoundLighting2) << Names[s];
  PlaySound(SoundLighting2, 0);
  // Channel -1 asks for the number of playing channels in the whole mixer.
  EXPECT_EQ(Mix_Playing(-1), 0);
  PlaySound(SoundAlarm, 0);
  EXPECT_EQ(Mix_GetChunk(0), SndAlarm);
}

TEST_F(SoundTest, ANewEffectCutsOffTheOneBefore) {
  StartWith("");
  const uint16_t u = VisibleUnit(2);
  PlaySound(SoundExplode, u);
  PlaySound(SoundExplode, u);
  PlaySound(SoundAlarm, 0);
  EXPECT_EQ(Mix_Playing(-1), 1) << "only one effect is heard at a time";
  EXPECT_EQ(Mix_GetChunk(0), SndAlarm);
}

TEST_F(SoundTest, OnlyUnitsInViewAreHeard) {
  StartWith("");
  // Nothing has played yet, so a count of 0 means the effect never started; the audible unit must
  // come last.
  for (uint8_t visibility : {0, 1}) {
    PlaySound(SoundExplode, VisibleUnit(visibility));
    EXPECT_EQ(Mix_Playing(-1), 0) << "visibility " << int(visibility);
  }
  PlaySound(SoundTLaser, VisibleUnit(2));
  EXPECT_EQ(Mix_GetChunk(0), SndTLaser);
}

TEST_F(SoundTest, SilentVolumeStillCutsOffTheEffectBefore) {
  StartWith("");
  PlaySound(SoundAlarm, 0);
  SoundVolume = 0;
  PlaySound(SoundTickA, 0);
  EXPECT_EQ(Mix_GetChunk(0), SndTickA);
  EXPECT_EQ(Mix_Playing(-1), 1);
  // A volume of -1 only reads the chunk's volume.
  EXPECT_EQ(Mix_VolumeChunk(SndTickA, -1), 0);
}

}  // namespace
