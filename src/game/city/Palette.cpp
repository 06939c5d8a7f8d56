/*
 * Hands out colour pairs from a constant table, by index or at random. Random picks go through
 * RndColor, which notes each new position in a static list and draws again when it meets one
 * already there. All callers share that list until it is cleared.
 */
#include "game/city/Palette.h"

#include <algorithm>

#include "platform/core/Random.h"

namespace vigil {

namespace {
constexpr int kMaxDraws = 20;

// Components are stored as n/255; alpha is always 1.
ReflectColor Pair(int r, int g, int b, int rr, int rg, int rb) {
  auto c = [](int n) { return static_cast<float>(n) / 255.0f; };
  return ReflectColor(Color(c(r), c(g), c(b), 1), Color(c(rr), c(rg), c(rb), 1));
}
}  // namespace

// GetColorByIndex and the list of used positions both work with row numbers, so inserting or
// reordering rows changes which pair an index gives; new pairs belong at the end.
const std::vector<ReflectColor> Palette::ColorsForReflection = {
    Pair(99, 99, 99, 69, 69, 69),       // 0
    Pair(28, 99, 0, 0, 69, 69),         // 1
    Pair(7, 88, 88, 14, 161, 161),      // 2
    Pair(24, 56, 0, 255, 255, 255),     // 3
    Pair(44, 163, 163, 75, 31, 31),     // 4
    Pair(0, 0, 0, 43, 43, 43),          // 5
    Pair(0, 0, 0, 255, 255, 255),       // 6
    Pair(255, 0, 0, 109, 84, 87),       // 7
    Pair(0, 0, 255, 118, 118, 118),     // 8
    Pair(0, 255, 0, 118, 118, 118),     // 9
    Pair(0, 0, 0, 118, 118, 118),       // 10
    Pair(0, 104, 173, 118, 118, 118),   // 11
    Pair(68, 114, 41, 118, 118, 118),   // 12
    Pair(120, 206, 70, 118, 118, 118),  // 13
    Pair(31, 12, 64, 118, 118, 118),    // 14
    Pair(109, 25, 0, 118, 118, 118),    // 15
};

std::vector<int> Palette::_randomedColors;

int Palette::Count() { return static_cast<int>(ColorsForReflection.size()); }

ReflectColor Palette::GetRandomReflectColor() {
  return ColorsForReflection[static_cast<size_t>(RndColor())];
}

ReflectColor Palette::GetColorByIndex(int index) {
  // With 16 pairs, both -1 and 16 fall back to the first pair.
  if (index < 0 || index >= Count()) index = 0;
  return ColorsForReflection[static_cast<size_t>(index)];
}

void Palette::ClearRandomColorsList() { _randomedColors.clear(); }

int Palette::RndColor() {
  // The limit keeps the loop finite once every position is taken. With 15 of 16 used, a draw finds
  // the free one with a chance of 1 in 16, so all 20 draws can miss although a pair is left.
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    const int r = Random::Range(0, Count());
    if (std::find(_randomedColors.begin(), _randomedColors.end(), r) == _randomedColors.end()) {
      _randomedColors.push_back(r);
      return r;
    }
  }
  // Twenty misses: the palette is (nearly) used up, so repeats are allowed from here on.
  return Random::Range(0, Count());
}

}  // namespace vigil
