/*
 * Adds no reflected members of its own to those of LivingEntity.
 */
#include "game/combat/Human.h"

#include "platform/core/Reflect.h"

namespace vigil {

void Human::Reflect(ClassBuilder& b) { LivingEntity::Reflect(b); }

}  // namespace vigil
