/*
 * Enters the hero's types in the engine's registries, pairing each class with the text name it is
 * looked up by. Components go through TypeRegistry; WingsBehaviour is a state machine behaviour,
 * so it goes through StateMachineBehaviour's own registration instead. A name changed here no
 * longer matches data that uses the old one.
 */
#include "hero/HeroTypes.h"

#include "hero/FakeShadowScript.h"
#include "hero/HeroKeyboardControls.h"
#include "hero/PlayerControl.h"
#include "hero/Rotator.h"
#include "hero/ScoreManager.h"
#include "hero/TargetsScaner.h"
#include "hero/Water.h"
#include "hero/WingsBehaviour.h"
#include "hero/WingsController.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterHeroTypes() {
  TypeRegistry::Register<PlayerControl>("PlayerControl");
  TypeRegistry::Register<WingsController>("WingsController");
  TypeRegistry::Register<FakeShadowScript>("FakeShadowScript");
  TypeRegistry::Register<TargetsScaner>("TargetsScaner");
  TypeRegistry::Register<Rotator>("Rotator");
  TypeRegistry::Register<Water>("Water");
  TypeRegistry::Register<ScoreManager>("ScoreManager");
  TypeRegistry::Register<HeroKeyboardControls>("HeroKeyboardControls");
  StateMachineBehaviour::Register<WingsBehaviour>("WingsBehaviour");
}

}  // namespace vigil
