#pragma once
// A mono sound being synthesised: float samples at 44.1 kHz, nominally in -1..1, with the
// building blocks the recipes use. Everything is deterministic: noise comes from a seeded
// generator, never from the clock.
#include <cstdint>
#include <string>
#include <vector>

namespace sounds {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Small deterministic noise source (xorshift32).
class Noise {
 public:
  explicit Noise(uint32_t seed) : _s(seed ? seed : 1) {}
  float Next() {  // uniform in -1..1
    _s ^= _s << 13;
    _s ^= _s >> 17;
    _s ^= _s << 5;
    return static_cast<float>(_s) / 2147483648.f - 1.f;
  }

 private:
  uint32_t _s;
};

class Wave {
 public:
  explicit Wave(double seconds);
  size_t size() const { return _s.size(); }
  float& operator[](size_t i) { return _s[i]; }
  float operator[](size_t i) const { return _s[i]; }
  const std::vector<float>& samples() const { return _s; }

  // Adds `other` at `atSeconds`; with `wrap`, what runs past the end continues at the start
  // (so a loop joins itself seamlessly).
  void Mix(const Wave& other, double atSeconds, float gain = 1, bool wrap = false);
  // Scales so the largest magnitude is `peak` (no-op on silence).
  void Normalise(float peak);
  float Peak() const;
  float Rms() const;

 private:
  std::vector<float> _s;
};

// ---- voices: each returns a finished note or noise event ----

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(double midi);

enum class Shape { Sine, Triangle, Square, Saw };

struct Tone {
  double hzStart = 440, hzEnd = 440;  // exponential glide from start to end
  Shape shape = Shape::Sine;
  double seconds = 0.3;
  double attack = 0.005, decay = 0.2;      // attack ramp, then exponential decay time constant
  double release = 0.01;                   // fade to zero over the last seconds
  double vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
  float gain = 1;
};
Wave MakeTone(const Tone& t);

// Bell-like: partials at the given ratios of `hz`, higher ones decaying faster.
Wave MakeBell(double hz, double seconds, const std::vector<double>& ratios, float gain = 1);

// Filtered noise burst: one-pole low-pass from `cutoffStart` to `cutoffEnd` Hz, and a high-pass
// at `highPass` Hz; envelope as in Tone.
struct NoiseBurst {
  double seconds = 0.2;
  double cutoffStart = 4000, cutoffEnd = 4000;
  double highPass = 0;
  double attack = 0.002, decay = 0.08, release = 0.01;
  float gain = 1;
  uint32_t seed = 1;
};
Wave MakeNoise(const NoiseBurst& n);

// A plucked string (Karplus-Strong), for the rope's twang and the bass.
Wave MakePluck(double hz, double seconds, float damping, uint32_t seed, float gain = 1);

}  // namespace sounds
