/*
 * Synthesises sound sample by sample: tones and noise multiply a raw source by a shared envelope,
 * a pluck recirculates a noise-filled delay line through an averaging filter, and a bell is a sum
 * of tones. Each maker returns its own buffer starting at time zero, which Mix can place into a
 * longer one. Mix adds without limiting, so sums can leave -1..1 until Normalise rescales them.
 */
#include "Wave.h"

#include <algorithm>
#include <cmath>

namespace sounds {

Wave::Wave(double seconds) : _s(static_cast<size_t>(std::max(0.0, seconds) * kRate + 0.5), 0.f) {}

void Wave::Mix(const Wave& other, double atSeconds, float gain, bool wrap) {
  if (_s.empty()) return;
  const long start = static_cast<long>(std::lround(atSeconds * kRate));
  const long n = static_cast<long>(_s.size());
  for (size_t i = 0; i < other.size(); ++i) {
    long j = start + static_cast<long>(i);
    if (wrap) {
      // The remainder keeps the sign of j, so negatives need one more n: with n = 100, -30 becomes
      // 70 and 250 becomes 50.
      j %= n;
      if (j < 0) j += n;
    } else if (j < 0 || j >= n) {
      continue;
    }
    _s[static_cast<size_t>(j)] += other[i] * gain;
  }
}

float Wave::Peak() const {
  float p = 0;
  for (float v : _s) p = std::max(p, std::fabs(v));
  return p;
}

float Wave::Rms() const {
  if (_s.empty()) return 0;
  double sum = 0;
  for (float v : _s) sum += double(v) * v;
  return static_cast<float>(std::sqrt(sum / _s.size()));
}

void Wave::Normalise(float peak) {
  float p = Peak();
  if (p <= 0) return;
  for (float& v : _s) v *= peak / p;
}

double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

namespace {
// The three stages multiply, so they may overlap, and a zero time switches its stage off. With
// length 0.3, attack 0.005, decay 0.2 and release 0.01, t = 0.295 gives 1 * 0.235 * 0.5, about
// 0.117.
double Envelope(double t, double length, double attack, double decay, double release) {
  double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  double d = decay > 0 ? std::exp(-std::max(0.0, t - attack) / decay) : 1.0;
  double r = release > 0 ? std::clamp((length - t) / release, 0.0, 1.0) : 1.0;
  return a * d * r;
}

double Oscillator(Shape s, double phase) {  // phase in cycles
  double p = phase - std::floor(phase);
  switch (s) {
    case Shape::Sine:
      return std::sin(2 * kPi * p);
    case Shape::Triangle:
      // Starts at its peak of 1 for p = 0, so a tone relies on the attack ramp to begin at rest.
      return 4 * std::fabs(p - 0.5) - 1;
    // Softened edges keep the square and saw from buzzing harshly.
    case Shape::Square:
      return std::tanh(4 * std::sin(2 * kPi * p)) / std::tanh(4.0);
    case Shape::Saw:
      return (2 * p - 1) * 0.7 + 0.3 * std::sin(2 * kPi * p);
  }
  return 0;
}
}  // namespace

Wave MakeTone(const Tone& t) {
  Wave w(t.seconds);
  double phase = 0;
  const double ratio = t.hzEnd / t.hzStart;
  for (size_t i = 0; i < w.size(); ++i) {
    double time = double(i) / kRate;
    // Equal times give equal ratios: a glide from 400 to 100 Hz passes 200 Hz halfway.
    double hz = t.hzStart * std::pow(ratio, time / t.seconds);
    if (t.vibratoDepth > 0)
      hz *= std::pow(2.0, t.vibratoDepth * std::sin(2 * kPi * t.vibratoHz * time) / 12.0);
    // Accumulating phase keeps the waveform continuous while hz changes; hz * time would jump.
    phase += hz / kRate;
    w[i] = static_cast<float>(Oscillator(t.shape, phase) *
                              Envelope(time, t.seconds, t.attack, t.decay, t.release) * t.gain);
  }
  return w;
}

Wave MakeBell(double hz, double seconds, const std::vector<double>& ratios, float gain) {
  Wave w(seconds);
  for (size_t k = 0; k < ratios.size(); ++k) {
    Tone t;
    t.hzStart = t.hzEnd = hz * ratios[k];
    t.seconds = seconds;
    t.attack = 0.002;
    // For one second the decay constants run 0.35, 0.175, 0.117, and the gains shrink by the same
    // divisors.
    t.decay = seconds * 0.35 / (1 + k);
    t.release = 0.02;
    t.gain = gain / static_cast<float>(1 + k);
    w.Mix(MakeTone(t), 0);
  }
  return w;
}

Wave MakeNoise(const NoiseBurst& n) {
  Wave w(n.seconds);
  Noise rng(n.seed);
  double low = 0, lowForHp = 0;
  const double hpA = n.highPass > 0 ? 1 - std::exp(-2 * kPi * n.highPass / kRate) : 0;
  for (size_t i = 0; i < w.size(); ++i) {
    double time = double(i) / kRate;
    double cutoff = n.cutoffStart * std::pow(n.cutoffEnd / n.cutoffStart, time / n.seconds);
    double a = 1 - std::exp(-2 * kPi * cutoff / kRate);
    low += a * (rng.Next() - low);
    // The high-pass is the low-passed signal minus a slower-moving average of itself.
    lowForHp += hpA * (low - lowForHp);
    double v = low - (n.highPass > 0 ? lowForHp : 0);
    w[i] = static_cast<float>(v * Envelope(time, n.seconds, n.attack, n.decay, n.release) * n.gain);
  }
  return w;
}

Wave MakePluck(double hz, double seconds, float damping, uint32_t seed, float gain) {
  Wave w(seconds);
  // The pitch is rounded to whole samples: 440 Hz gives a period of 100, which sounds at 441 Hz.
  const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / hz));
  std::vector<float> line(period);
  Noise rng(seed);
  for (float& v : line) v = rng.Next();
  size_t pos = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    size_t next = (pos + 1) % period;
    float out = line[pos];
    // line[next] is averaged before its own update, which dulls high frequencies first; damping
    // below 1 shortens the ring further.
    line[pos] = damping * 0.5f * (line[pos] + line[next]);
    pos = next;
    double time = double(i) / kRate;
    double fade = std::clamp((seconds - time) / 0.02, 0.0, 1.0) * std::min(1.0, time / 0.002);
    w[i] = static_cast<float>(out * gain * fade);
  }
  return w;
}

}  // namespace sounds
