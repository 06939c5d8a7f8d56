/*
 * Registers the combat components under fixed name strings, which must be in the registry before
 * anything looks a combat type up by name.
 */
#include "combat/CombatTypes.h"

#include "combat/AgentLocomotion.h"

#include "combat/DamageController.h"
#include "combat/Human.h"
#include "combat/LivingEntity.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterCombatTypes() {
  TypeRegistry::Register<LivingEntity>("LivingEntity");
  TypeRegistry::Register<Human>("Human");
  TypeRegistry::Register<DamageController>("DamageController");
  TypeRegistry::Register<AgentLocomotion>("AgentLocomotion");
}

}  // namespace vigil
