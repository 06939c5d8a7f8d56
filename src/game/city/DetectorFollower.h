#pragma once
// Keeps its object (the "Detector"-tagged trigger volume that switches districts on, with a
// kinematic body so that static detector triggers hear it) at the world position of Target,
// each frame after Update. Without a target (none yet, or destroyed) it stays where it is.
// In its start step it takes the target's place and tells the detectors it overlaps there at
// once, rather than at the first physics step, so the districts around the spot where the
// scene starts spawn their people in the first frame, before it is drawn; the steps after
// carry on from there as from any other entry.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class Transform;

class DetectorFollower : public Component {
 public:
  Ref<Transform> Target;  // scene data: usually the hero

  void Start() override;
  void LateUpdate() override { Follow(); }

  static void Reflect(ClassBuilder& b);

 private:
  void Follow();
};

}  // namespace vigil
