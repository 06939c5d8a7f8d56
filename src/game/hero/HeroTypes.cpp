/*
 * Binds hero classes to the string names under which they can be looked up at run time, all in one
 * function. Each string is independent of the class it stands for, so renaming a class in C++
 * leaves its registered name as it was until the string is changed too.
 */
#include "game/hero/HeroTypes.h"

#include "game/hero/FakeShadowScript.h"
#include "game/hero/HeroKeyboardControls.h"
#include "game/hero/Hook.h"
#include "game/hero/PlayerControl.h"
#include "game/hero/Rotator.h"
#include "game/hero/ScoreManager.h"
#include "game/hero/TargetsScaner.h"
#include "game/hero/Water.h"
#include "game/hero/WingsBehaviour.h"
#include "game/hero/WingsController.h"
#include "game/hero/WorldBoundsRescue.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterHeroTypes() {
  TypeRegistry::Register<PlayerControl>("PlayerControl");
  TypeRegistry::Register<WingsController>("WingsController");
  TypeRegistry::Register<Hook>("Hook");
  TypeRegistry::Register<FakeShadowScript>("FakeShadowScript");
  TypeRegistry::Register<TargetsScaner>("TargetsScaner");
  TypeRegistry::Register<Rotator>("Rotator");
  TypeRegistry::Register<Water>("Water");
  TypeRegistry::Register<ScoreManager>("ScoreManager");
  TypeRegistry::Register<HeroKeyboardControls>("HeroKeyboardControls");
  TypeRegistry::Register<WorldBoundsRescue>("WorldBoundsRescue");
  // WingsBehaviour derives its entry from StateMachineBehaviour's own Register, not from
  // TypeRegistry like the others.
  StateMachineBehaviour::Register<WingsBehaviour>("WingsBehaviour");
}

}  // namespace vigil
