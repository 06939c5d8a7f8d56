#pragma once
// The fixed palette of 16 car-paint pairs. Random picks hand out each position once for as long
// as they can: the positions handed out are remembered for the whole app run (across scene
// loads) until ClearRandomColorsList. Uses vigil::Random. Main thread only.
#include <vector>

#include "game/city/ReflectColor.h"

namespace vigil {

class Palette {
 public:
  Palette() = delete;

  // A pair not handed out before, when one of up to 20 random draws finds such a position; else a
  // random pair, repeats allowed (not remembered).
  static ReflectColor GetRandomReflectColor();
  // The pair at `index`; an index below 0 or at or beyond the palette's length gives pair 0.
  static ReflectColor GetColorByIndex(int index);
  // Forgets the positions handed out, so every pair can be picked again.
  static void ClearRandomColorsList();

  static int Count();  // pairs in the palette

 private:
  static int RndColor();

  static const std::vector<ReflectColor> ColorsForReflection;
  static std::vector<int> _randomedColors;
};

}  // namespace vigil
