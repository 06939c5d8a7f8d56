/*
 * Switches the bodies of the hero's hit volumes between kinematic and physics-driven in step with
 * the base class. Awake pairs _hitRigs with HitColliders by index, and SetHitColliders relies on
 * that pairing.
 */
#include "game/combat/PlayerFightController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Rigidbody.h"

namespace vigil {

void PlayerFightController::Reflect(ClassBuilder& b) {
  FightController::Reflect(b);
  b.Field("_hitRigs", &PlayerFightController::_hitRigs);
}

void PlayerFightController::Awake() {
  FightController::Awake();
  // A volume without a body still adds an empty entry; skipping it would shift every later index.
  if (_hitRigs.empty()) {
    for (const Ref<GameObject>& volume : HitColliders)
      _hitRigs.emplace_back(volume ? volume->GetComponent<Rigidbody>() : nullptr);
  }
  if (_hitRigs.size() != HitColliders.size()) {
    Log::Error("PlayerFightController on '" + gameObject().Path() + "': _hitRigs has " +
               std::to_string(_hitRigs.size()) + " bodies for " +
               std::to_string(HitColliders.size()) + " HitColliders");
  }
}

void PlayerFightController::SetHitColliders(bool enable, int colliderIndex) {
  FightController::SetHitColliders(enable, colliderIndex);
  if (enable) {
    // Awake only logs a size mismatch, so the index is checked here against _hitRigs itself. The
    // negative test comes first because -1 cast to size_t becomes a huge number.
    if (colliderIndex < 0 || static_cast<size_t>(colliderIndex) >= _hitRigs.size()) return;
    if (Rigidbody* body = _hitRigs[static_cast<size_t>(colliderIndex)].get()) body->SetKinematic(false);
    return;
  }
  for (const Ref<Rigidbody>& r : _hitRigs) {
    if (Rigidbody* body = r.get()) body->SetKinematic(true);
  }
}

}  // namespace vigil
