/*
 * Measures the road distance and the tilt each frame, and touches the renderer only when the
 * verdict differs from the one kept in _disabled.
 */
#include "game/hero/FakeShadowScript.h"

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"

namespace vigil {

void FakeShadowScript::Reflect(ClassBuilder& b) {
  b.Field("MaxRotationLow", &FakeShadowScript::MaxRotationLow, 0, 360)
      .Field("MaxRotationHigh", &FakeShadowScript::MaxRotationHigh, 0, 360)
      .Field("MaxY", &FakeShadowScript::MaxY, 0, 100)
      .Field("ProbeLength", &FakeShadowScript::ProbeLength, 0, 1000);
}

void FakeShadowScript::Awake() {
  _rend = GetComponent<Renderer>();
  if (!_rend)
    Log::Error("FakeShadowScript on '" + gameObject().Path() + "': no Renderer on the object");
}

void FakeShadowScript::Update() {
  const Transform& t = transform();
  RaycastHit hit;
  // Stays infinite when the probe finds no road, which counts as too high and hides the shadow.
  float d = std::numeric_limits<float>::infinity();
  if (Physics::Raycast(t.position(), -t.up(), hit, ProbeLength, _roadLayerMask)) d = hit.distance;
  // A lean of 5 degrees the other way reads as 355, so flat means below the low limit or above the
  // high one. With 10 and 350, both 20 and 340 hide the shadow.
  const float a = std::abs(t.eulerAngles().z);
  const bool outOfPlace = d > MaxY || (a > MaxRotationLow && a < MaxRotationHigh);
  const bool inPlace = d < MaxY && (a < MaxRotationLow || a > MaxRotationHigh);
  Renderer* rend = _rend.get();
  if (outOfPlace && !_disabled) {
    _disabled = true;
    if (rend) rend->SetEnabled(false);
  } else if (inPlace && _disabled) {
    _disabled = false;
    if (rend) rend->SetEnabled(true);
  }
}

}  // namespace vigil
