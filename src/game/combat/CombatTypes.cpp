#include "game/combat/CombatTypes.h"

#include "game/combat/AgentLocomotion.h"

#include "game/combat/DamageController.h"
#include "game/combat/Human.h"
#include "game/combat/LivingEntity.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterCombatTypes() {
  TypeRegistry::Register<LivingEntity>("LivingEntity");
  TypeRegistry::Register<Human>("Human");
  TypeRegistry::Register<DamageController>("DamageController");
  TypeRegistry::Register<AgentLocomotion>("AgentLocomotion");
}

}  // namespace vigil
