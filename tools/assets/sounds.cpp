// Sound synthesis: each effect is built in floating point, then brought to one loudness.
#include "sounds.h"

#include "noise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

const char* const SoundNames[SoundCount] = {"alarm", "explode", "lighting", "lighting2", "t_laser", "tick_a"};

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Step = 1.0 / SampleRate;

using Wave = std::vector<double>;

Wave Silence(double seconds) { return Wave(size_t(seconds * SampleRate), 0.0); }

// Linear rise over attack and fall over release at the ends of a span.
double Gate(double t, double length, double attack, double release) {
  if (t < 0 || t > length) return 0;
  return std::min({1.0, t / attack, (length - t) / release});
}

// A square wave built from its first odd harmonics, so it does not alias.
double SoftSquare(double phase) { return std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5; }

// Two-tone warning: four beeps, high and low in turn.
Wave Alarm() {
  Wave w = Silence(0.5);
  double phase = 0;
  for (size_t i = 0; i < w.size(); i++) {
    double t = i * Step;
    int beep = int(t / 0.125);
    double local = t - beep * 0.125, f = beep % 2 ? 740 : 988;
    phase += 2 * Pi * f * Step;
    w[i] = SoftSquare(phase) * Gate(local, 0.108, 0.004, 0.012);
  }
  return w;
}

// A crack of noise, a rumble that darkens as it fades, and a falling low thump.
Wave Explode() {
  Wave w = Silence(1.1);
  uint32_t rng = 0x1234567u;
  double low = 0, lower = 0, phase = 0;
  for (size_t i = 0; i < w.size(); i++) {
    double t = i * Step, noise = NoiseSample(rng);
    double cutoff = 0.35 * std::exp(-t * 3.0) + 0.02;
    low += cutoff * (noise - low);
    lower += 0.5 * cutoff * (low - lower);
    double rumble = lower * 3.2 * std::exp(-t * 3.2) * std::min(1.0, t / 0.004);
    double crack = noise * std::exp(-t * 90) * 0.8;
    phase += 2 * Pi * (38 + 70 * std::exp(-t * 9)) * Step;
    double thump = std::sin(phase) * std::exp(-t * 6.5) * std::min(1.0, t / 0.003);
    w[i] = rumble + crack + thump * 0.9;
  }
  return w;
}

// A rising shimmer: three partials climbing together, trembling, with sparkles on top.
Wave Lighting() {
  Wave w = Silence(0.7);
  uint32_t rng = 0x2468ACEu;
  double p1 = 0, p2 = 0, p3 = 0, sparkle = 0, sparkleFreq = 3000, sparkleAge = 1;
  for (size_t i = 0; i < w.size(); i++) {
    double t = i * Step, f = 380 * std::pow(2.0, t * 2.4);
    p1 += 2 * Pi * f * Step;
    p2 += 2 * Pi * f * 1.5 * Step;
    p3 += 2 * Pi * f * 2.01 * Step;
    double tremble = 0.75 + 0.25 * std::sin(2 * Pi * 17 * t);
    if (i % 441 == 0) {  // a new grain every 20 ms
      sparkleFreq = 2500 + 2500 * (NoiseSample(rng) + 1);
      sparkleAge = 0;
    }
    sparkleAge += Step;
    sparkle += 2 * Pi * sparkleFreq * Step;
    double grain = std::sin(sparkle) * std::exp(-sparkleAge * 180) * 0.35;
    double tone = (std::sin(p1) + 0.5 * std::sin(p2) + 0.3 * std::sin(p3)) * tremble;
    w[i] = (tone + grain) * Gate(t, 0.7, 0.08, 0.3);
  }
  return w;
}

// An electric zap: a harsh buzz and hissing noise, both chopped by random crackle.
Wave Lighting2() {
  Wave w = Silence(0.34);
  uint32_t rng = 0x0BADF00Du;
  double phase = 0, crackle = 1, high = 0, last = 0;
  for (size_t i = 0; i < w.size(); i++) {
    double t = i * Step;
    if (i % 66 == 0) crackle = 0.25 + 0.75 * std::fabs(NoiseSample(rng));  // every 3 ms
    phase += 2 * Pi * (118 + 30 * std::sin(2 * Pi * 7 * t)) * Step;
    double saw = 2 * (phase / (2 * Pi) - std::floor(phase / (2 * Pi) + 0.5));
    double noise = NoiseSample(rng);
    high = 0.7 * (high + noise - last);
    last = noise;
    w[i] = (0.55 * saw + 0.6 * high) * crackle * std::exp(-t * 6) * std::min(1.0, t / 0.002);
  }
  return w;
}

// A quick laser: a tone falling fast from high to low, with a little vibrato.
Wave TLaser() {
  Wave w = Silence(0.26);
  double phase = 0;
  for (size_t i = 0; i < w.size(); i++) {
    double t = i * Step;
    double f = 2300 * std::pow(280.0 / 2300, t / 0.26) * (1 + 0.03 * std::sin(2 * Pi * 45 * t));
    phase += 2 * Pi * f * Step;
    w[i] = (std::sin(phase) + 0.35 * std::sin(2 * phase)) * std::exp(-t * 9) * std::min(1.0, t / 0.002);
  }
  return w;
}

// A sharp snap: a burst of bright noise and two short pings.
Wave TickA() {
  Wave w = Silence(0.09);
  uint32_t rng = 0x13579BDu;
  double last = 0;
  for (size_t i = 0; i < w.size(); i++) {
    double t = i * Step, noise = NoiseSample(rng);
    double bright = noise - last;
    last = noise;
    double ping = std::sin(2 * Pi * 1850 * t) + 0.6 * std::sin(2 * Pi * 3320 * t);
    w[i] = bright * std::exp(-t * 420) * 0.8 + ping * std::exp(-t * 70) * std::min(1.0, t / 0.0005);
  }
  return w;
}

// Scales to a common loudness (the loudest 20 ms window), keeping the peak well below full scale.
std::vector<int16_t> Normalise(const Wave& w) {
  constexpr size_t Window = SampleRate / 50;
  double loudest = 1e-9, peak = 1e-9;
  for (size_t start = 0; start < w.size(); start += Window / 2) {
    double sum = 0;
    size_t end = std::min(w.size(), start + Window);
    for (size_t i = start; i < end; i++) sum += w[i] * w[i];
    loudest = std::max(loudest, std::sqrt(sum / Window));
  }
  for (double v : w) peak = std::max(peak, std::fabs(v));
  double gain = std::min(0.24 / loudest, 0.85 / peak);
  std::vector<int16_t> out(w.size());
  for (size_t i = 0; i < w.size(); i++) out[i] = int16_t(std::lround(std::clamp(w[i] * gain, -1.0, 1.0) * 32767));
  return out;
}

void PutWord(std::FILE* f, uint16_t v) {
  std::fputc(v & 0xFF, f);
  std::fputc(v >> 8, f);
}

void PutLong(std::FILE* f, uint32_t v) {
  PutWord(f, uint16_t(v & 0xFFFF));
  PutWord(f, uint16_t(v >> 16));
}

}  // namespace

std::vector<int16_t> MakeSound(int index) {
  switch (index) {
    case 0: return Normalise(Alarm());
    case 1: return Normalise(Explode());
    case 2: return Normalise(Lighting());
    case 3: return Normalise(Lighting2());
    case 4: return Normalise(TLaser());
    default: return Normalise(TickA());
  }
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  uint32_t bytes = uint32_t(samples.size() * 2);
  std::fputs("RIFF", f);
  PutLong(f, 36 + bytes);
  std::fputs("WAVEfmt ", f);
  PutLong(f, 16);  // size of the format chunk
  PutWord(f, 1);   // PCM
  PutWord(f, 1);   // mono
  PutLong(f, SampleRate);
  PutLong(f, SampleRate * 2);  // bytes per second
  PutWord(f, 2);               // bytes per sample frame
  PutWord(f, 16);              // bits per sample
  std::fputs("data", f);
  PutLong(f, bytes);
  for (int16_t s : samples) PutWord(f, uint16_t(s));
  bool written = !std::ferror(f);
  return std::fclose(f) == 0 && written;
}
