#include "game/missions/MissionsTypes.h"

#include "game/missions/Aid.h"
#include "game/missions/CollectableObject.h"
#include "game/missions/HiddenObject.h"
#include "game/missions/Money.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterMissionsTypes() {
  TypeRegistry::Register<CollectableObject>("CollectableObject");
  TypeRegistry::Register<Money>("Money");
  TypeRegistry::Register<Aid>("Aid");
  TypeRegistry::Register<HiddenObject>("HiddenObject");
}

}  // namespace vigil
