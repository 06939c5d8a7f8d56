#pragma once
// What each generated sound is made of: the game's sound effects (one per sound name) and its
// two music loops. Music loops render their note tails around the end into the start, so the
// last sample runs on into the first without a click.
#include <vector>

#include "Wave.h"

namespace sounds {

struct Recipe {
  const char* name;
  Wave (*make)();
  bool loop;  // music: checked for a seamless join
};

const std::vector<Recipe>& Effects();
const std::vector<Recipe>& MusicLoops();

}  // namespace sounds
