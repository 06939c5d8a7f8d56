#pragma once
// The fight camera's placement, each late step while its object is active (during fights):
// local position (d x 0.5 + OffsetX, its own local height, d x 0.5), d the distance between the
// two fighters in world units, in whatever frame its parent gives (the game scene hangs it under
// the hero, turned to look across the fight); then its world rotation is pitched 12 degrees
// down with no roll, keeping its yaw.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class Transform;

class FightCamera : public Component {
 public:
  static constexpr float OffsetX = 2;  // world units beside the fighters
  static constexpr float Pitch = 12;   // degrees down

  // Remembers both fighters (the fight manager, at each fight start).
  void Init(Transform* player, Transform* enemy);
  void Positioning();
  void LateUpdate() override;

  static void Reflect(ClassBuilder& b);

 private:
  Ref<Transform> _trns;
  Ref<Transform> _playerTrns;
  Ref<Transform> _enemyTrns;
};

}  // namespace vigil
