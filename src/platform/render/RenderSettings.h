#pragma once
// The scene's look, one per scene (the first active one counts): sky colour behind everything,
// ambient light, and distance fog (exponential squared: factor = exp(-(density*d)^2), d in
// world units). Without one the camera's background colour, a dim ambient and no fog are used.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vigil {

class ClassBuilder;

class RenderSettings : public Component {
 public:
  static void Reflect(ClassBuilder& b);

  Color skyColor{0.02f, 0.03f, 0.08f, 1};
  Color ambientColor{0.12f, 0.13f, 0.2f, 1};
  bool fog = true;
  Color fogColor{0.04f, 0.05f, 0.1f, 1};
  float fogDensity = 0.012f;
};

}  // namespace vigil
