/*
 * Draws all its numbers from one shared, unlocked Mersenne Twister, so after Seed the results
 * depend on the order of the calls.
 */
#include "platform/core/Random.h"

#include <chrono>
#include <random>

namespace vigil {
namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 e(static_cast<uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return e;
}
}  // namespace

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // The distribution includes both ends, hence the -1: Range(0, 3) gives 0, 1 or 2. It requires
  // min <= max, which the early return ensures.
  std::uniform_int_distribution<int> d(min, maxExclusive - 1);
  return d(Engine());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(Engine());
}

float Random::Value() { return Range(0.f, 1.f); }
uint64_t Random::Next() { return Engine()(); }

}  // namespace vigil
