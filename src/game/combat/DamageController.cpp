/*
 * Trigger entries and collisions both end in TakeDamage on the receiver that Awake looks up. Only
 * the trigger path starts the cool-down, which Update counts down and which makes further trigger
 * entries drop out until it ends.
 */
#include "game/combat/DamageController.h"

#include "game/combat/IDamagable.h"
#include "game/hero/PlayerStats.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"

namespace vigil {

void DamageController::Reflect(ClassBuilder& b) {
  b.Field("_hitDamage", &DamageController::_hitDamage, 0, 1e6)
      .Field("_hitTag", &DamageController::_hitTag);
}

void DamageController::Awake() {
  // The first component that implements IDamagable wins. It is held as a Component reference and
  // cast again at each contact.
  for (auto& c : gameObject().components()) {
    if (dynamic_cast<IDamagable*>(c.get())) {
      _entity = c.get();
      break;
    }
  }
  if (!_entity)
    Log::Error("DamageController on '" + gameObject().Path() + "': no IDamagable on the object");
  _damageTimer = PlayerStats::DamageDelay;
}

IDamagable* DamageController::Entity() const { return dynamic_cast<IDamagable*>(_entity.get()); }

void DamageController::Update() {
  if (!_isDamaged) return;
  _damageTimer -= Time::deltaTime();
  if (_damageTimer <= 0) {
    // Reloading here keeps the timer full whenever _isDamaged is false, so OnTriggerEnter only has
    // to set the flag.
    _damageTimer = PlayerStats::DamageDelay;
    _isDamaged = false;
  }
}

void DamageController::OnTriggerEnter(Collider& other) {
  if (_isDamaged || !other.CompareTag(_hitTag)) return;
  IDamagable* entity = Entity();
  if (!entity) return;
  entity->TakeDamage(_hitDamage);
  _isDamaged = true;
}

void DamageController::OnCollisionEnter(const Collision& collision) {
  if (!collision.collider || !collision.collider->CompareTag("Water")) return;
  if (IDamagable* entity = Entity()) entity->TakeDamage(WaterDamage);
}

}  // namespace vigil
