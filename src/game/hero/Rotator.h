#pragma once
// Spins its object at a constant rate about its own axes (pickups, markers).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vigil {

class ClassBuilder;

class Rotator : public Component {
 public:
  Vec3 rotVector{0};  // degrees per second about the object's own X, Y and Z (scene data)

  void Update() override;
  static void Reflect(ClassBuilder& b);
};

}  // namespace vigil
