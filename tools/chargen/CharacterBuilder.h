#pragma once
// Builds a character template (one root object) from a look: the skeleton with its body parts,
// the ragdoll, the fists' hit volumes and, for the hero, wings, hook gear, blob shadow and
// level-up effect. Only engine components go in; gameplay adds its own to these objects.
#include <string>

#include "Json.h"
#include "Looks.h"

namespace chargen {

// Asset paths (relative to assets/) of what the templates name.
inline const std::string kCharacterDir = "gen/characters/";
inline const std::string kHeroController = kCharacterDir + "hero.controller.json";
inline const std::string kNpcController = kCharacterDir + "npc.controller.json";
inline const std::string kWingsController = kCharacterDir + "wings.controller.json";
inline const std::string kShadowTexture = kCharacterDir + "textures/shadow.png";

// Layers and tags of assets/project.json.
constexpr int kLayerIgnoreRaycast = 2;
constexpr int kLayerPlayer = 8;
constexpr int kLayerCharacter = 9;
constexpr int kLayerRagdoll = 10;
constexpr int kLayerVehicle = 16;

// {"objects": [root]} for the look.
Json BuildCharacter(const Look& look);

}  // namespace chargen
