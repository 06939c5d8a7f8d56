/*
 * Runs the registration function of the platform and of each gameplay folder, once per process.
 */
#include "game/GameTypes.h"

#include "game/audio/AudioTypes.h"
#include "game/city/CityTypes.h"
#include "game/combat/CombatTypes.h"
#include "game/hero/HeroTypes.h"
#include "game/missions/MissionsTypes.h"
#include "game/monetisation/MonetisationTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/core/Reflect.h"
#include "game/interface/InterfaceTypes.h"

namespace vigil {

void RegisterAllTypes() {
  // The flag is set before any registration runs, so a repeated or nested call returns at once and
  // no type is registered twice.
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
  RegisterMissionsTypes();
}

}  // namespace vigil
