#pragma once
// Keeps its object (the "Detector"-tagged trigger volume that switches districts on, with a
// kinematic body so that static detector triggers hear it) at the world position of Target,
// each frame after Update. Without a target (none yet, or destroyed) it stays where it is.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class Transform;

class DetectorFollower : public Component {
 public:
  Ref<Transform> Target;  // scene data: usually the hero

  void Start() override { Follow(); }
  void LateUpdate() override { Follow(); }

  static void Reflect(ClassBuilder& b);

 private:
  void Follow();
};

}  // namespace vigil
