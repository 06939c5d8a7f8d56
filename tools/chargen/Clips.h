#pragma once
// The animation clips every character shares: keyframed local bone rotations as Euler degrees
// (Z, then X, then Y), the hips' local position where the body rises or sinks, and root motion
// for the clips that carry the character along.
#include <map>
#include <string>

#include "Json.h"

namespace chargen {

// Clip name -> clip JSON (the animator's clip format), for characters and for the wings.
std::map<std::string, Json> CharacterClips();
std::map<std::string, Json> WingClips();

}  // namespace chargen
