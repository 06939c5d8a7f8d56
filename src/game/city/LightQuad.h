#pragma once
// A flat light sprite (a quad, visible from its -Z side) that keeps turning towards the camera
// that draws the scene and spins about its facing axis at _rotationSpeed degrees per second of
// game time. Each Update: read the roll (Euler Z), look at the camera, then set the Euler angles
// to (x, y + 180, roll + _rotationSpeed x deltaTime). The camera is the fight manager's
// CurrentCamTrns: the main camera outside fights, the fight camera during one. No fight manager
// or no camera: nothing happens. Only a quad whose renderer was drawn in the last frame turns:
// headless none is, and one out of view waits; the spin of the frames it waited is added when
// it turns again, so it shows the roll it would have had.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class Renderer;
class Transform;

class LightQuad : public Component {
 public:
  float _rotationSpeed = 0;  // degrees per second (scene data)

  void Awake() override;
  void Update() override;

  static void Reflect(ClassBuilder& b);

 private:
  Ref<Transform> _trns;
  Ref<Renderer> _renderer;
  float _waitedRoll = 0;  // degrees of spin gathered while not drawn
};

}  // namespace vigil
