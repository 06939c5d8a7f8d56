#pragma once
// A small deterministic random source (splitmix64): the same seed gives the same city on every
// compiler and platform, which the standard library's distributions do not promise.
#include <cstdint>

namespace citygen {

class Rng {
 public:
  explicit Rng(uint64_t seed) : _s(seed) {}
  uint64_t Next() {
    uint64_t z = (_s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Value() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Value(); }
  int Int(int lo, int hiExclusive) {
    return hiExclusive <= lo ? lo : lo + static_cast<int>(Next() % static_cast<uint64_t>(hiExclusive - lo));
  }
  bool Chance(double p) { return Value() < p; }

 private:
  uint64_t _s;
};

}  // namespace citygen
