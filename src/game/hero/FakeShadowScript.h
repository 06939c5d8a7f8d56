#pragma once
// The blob shadow under the hero. Every frame it hides its renderer when it would look wrong —
// more than MaxY above the road (layer 11, probed 20 units along its own down axis) or tilted
// about Z beyond MaxRotationLow..MaxRotationHigh — and shows it again when it sits flat on the
// road. At exactly the limits it keeps its visibility. The object sits a little above the road
// surface: a probe that starts inside the road's collider does not see it.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class Renderer;

class FakeShadowScript : public Component {
 public:
  float MaxRotationLow = 10;    // degrees
  float MaxRotationHigh = 350;  // degrees (tilts read 0..360)
  float MaxY = 0.2f;            // world units above the road
  float ProbeLength = 20;       // world units

  void Awake() override;
  void Update() override;
  bool isHidden() const { return _disabled; }

  static void Reflect(ClassBuilder& b);

 private:
  Ref<Renderer> _rend;
  bool _disabled = false;
  uint32_t _roadLayerMask = 2048;  // layer 11 ("Road") only
};

}  // namespace vigil
