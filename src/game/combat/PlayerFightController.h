#pragma once
// The hero's fighter controller: like every fighter's, and the body that carries each hit
// volume runs on physics only for the attack that uses it (kinematic otherwise), so a live
// punch pushes and the idle fists ride the forearms.
#include <vector>

#include "game/combat/FightController.h"

namespace vigil {

class Rigidbody;

class PlayerFightController : public FightController {
 public:
  // The base behaviour, then: enable -> _hitRigs[colliderIndex] physics-driven; !enable -> every
  // body of _hitRigs kinematic.
  void SetHitColliders(bool enable, int colliderIndex) override;

  void Awake() override;
  static void Reflect(ClassBuilder& b);

 private:
  // Parallel to HitColliders: the body of each hit volume. Scene data, or (when left out) the
  // Rigidbody on each hit volume's own object.
  std::vector<Ref<Rigidbody>> _hitRigs;
};

}  // namespace vigil
