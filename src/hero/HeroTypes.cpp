#include "hero/HeroTypes.h"

#include "hero/PlayerControl.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterHeroTypes() { TypeRegistry::Register<PlayerControl>("PlayerControl"); }

}  // namespace vigil
