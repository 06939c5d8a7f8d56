#pragma once
// The animator controllers: the hero's (locomotion, flight, aiming, fighting, death), the one
// every other person shares (walk/idle/run on triggers, fighting, death) and the wings'.
#include <map>
#include <string>

#include "Json.h"

namespace chargen {

// `clipDir` is the assets path of the clip files ("gen/characters/anim/").
Json HeroController(const std::string& clipDir);
Json NpcController(const std::string& clipDir);
Json WingsController(const std::string& clipDir);

}  // namespace chargen
