#pragma once
// The one random source of the game. Seeded from the clock unless --seed (or a test) sets it.
#include <cstdint>

namespace vigil {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Integer in [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive);
  // Float in [min, max].
  static float Range(float min, float max);
  static float Value();  // [0, 1]
  static uint64_t Next();
};

}  // namespace vigil
