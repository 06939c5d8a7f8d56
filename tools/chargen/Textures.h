#pragma once
// Small generated textures (PNG bytes): the round blob shadow and the light flare.
#include <string>

namespace chargen {

std::string ShadowPng();  // white, alpha a soft disc
std::string GlowPng();    // white, alpha a bright core with four faint rays

}  // namespace chargen
