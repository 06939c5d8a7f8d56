/*
 * Ties the combat classes to the string names they are looked up by, in two separate registries:
 * one for components, one for animator state behaviours. The names are literals, so renaming a
 * class leaves its registered name as it was, and data that uses the name keeps working only while
 * the literal stays the same.
 */
#include "game/combat/CombatTypes.h"

#include "game/combat/AgentLocomotion.h"
#include "game/combat/DamageBehaviour.h"
#include "game/combat/DamageController.h"
#include "game/combat/Enemy.h"
#include "game/combat/FightAiBehaviour.h"
#include "game/combat/FightButton.h"
#include "game/combat/FightCamera.h"
#include "game/combat/FightRing.h"
#include "game/combat/FightController.h"
#include "game/combat/FightManager.h"
#include "game/combat/FightPlayerBehaviour.h"
#include "game/combat/HitBehaviour.h"
#include "game/combat/Human.h"
#include "game/combat/LivingEntity.h"
#include "game/combat/PlayerFightController.h"
#include "game/combat/QuestEntity.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterCombatTypes() {
  TypeRegistry::Register<LivingEntity>("LivingEntity");
  TypeRegistry::Register<Human>("Human");
  TypeRegistry::Register<Enemy>("Enemy");
  TypeRegistry::Register<DamageController>("DamageController");
  TypeRegistry::Register<AgentLocomotion>("AgentLocomotion");
  TypeRegistry::Register<FightController>("FightController");
  TypeRegistry::Register<PlayerFightController>("PlayerFightController");
  // Despite their names, this class and the next go into the component registry, not the one for
  // state behaviours.
  TypeRegistry::Register<FightPlayerBehaviour>("FightPlayerBehaviour");
  TypeRegistry::Register<FightAiBehaviour>("FightAiBehaviour");
  TypeRegistry::Register<QuestEntity>("QuestEntity");
  TypeRegistry::Register<QuestEntityRanged>("QuestEntityRanged");
  TypeRegistry::Register<FightManager>("FightManager");
  TypeRegistry::Register<FightCamera>("FightCamera");
  TypeRegistry::Register<FightRing>("FightRing");
  TypeRegistry::Register<FightButton>("FightButton");
  // State behaviours have their own Register; a new one belongs here, a new component above.
  StateMachineBehaviour::Register<HitBehaviour>("HitBehaviour");
  StateMachineBehaviour::Register<DamageBehaviour>("DamageBehaviour");
}

}  // namespace vigil
