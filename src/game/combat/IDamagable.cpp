/*
 * Tests the components in list order with dynamic_cast, so the earliest match wins when several
 * take damage.
 */
#include "game/combat/IDamagable.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace vigil {

IDamagable* FindDamagable(const GameObject& obj) {
  for (auto& c : obj.components()) {
    if (auto* d = dynamic_cast<IDamagable*>(c.get())) return d;
  }
  return nullptr;
}

}  // namespace vigil
