#include "game/GameTypes.h"

#include "audio/AudioTypes.h"
#include "city/CityTypes.h"
#include "combat/CombatTypes.h"
#include "hero/HeroTypes.h"
#include "monetisation/MonetisationTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/core/Reflect.h"
#include "ui/InterfaceTypes.h"

namespace vigil {

void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPlatformTypes();
  // Each gameplay folder adds its registration call here.
  RegisterHeroTypes();
  RegisterInterfaceTypes();
  RegisterAudioTypes();
  RegisterMonetisationTypes();
  RegisterCityTypes();
  RegisterCombatTypes();
}

}  // namespace vigil
