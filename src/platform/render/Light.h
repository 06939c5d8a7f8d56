#pragma once
// A light of the night look: a directional light (the moon; shines along its transform's +Z)
// or a point light (a street light; reaches `range` world units, fading to 0 there). The
// renderer uses the first enabled directional light and the point lights nearest the camera
// (at most RenderSystem::kMaxPointLights a frame).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vigil {

class ClassBuilder;

class Light : public Component {
 public:
  enum class Type { Directional = 0, Point = 1 };
  static void Reflect(ClassBuilder& b);

  Type lightType = Type::Point;  // scene data: "lightType": 0 directional, 1 point
  Color color = Color::White();
  float intensity = 1;
  float range = 10;
};

}  // namespace vigil
