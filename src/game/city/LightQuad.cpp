#include "game/city/LightQuad.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "game/combat/FightManager.h"

namespace vigil {

void LightQuad::Reflect(ClassBuilder& b) { b.Field("_rotationSpeed", &LightQuad::_rotationSpeed); }

void LightQuad::Awake() {
  _trns = &transform();
  _renderer = GetComponent<Renderer>();
  gameObject().SetViewFacing(true);  // drawn runs turn it, others not: the hash leaves it out
}

void LightQuad::Update() {
  Transform* t = _trns.get();
  Transform* cam = FightManager::Instance ? FightManager::Instance->CurrentCamTrns() : nullptr;
  if (!t || !cam) return;
  // Added before the visibility test: at 90 degrees per second, half a second out of view leaves
  // 45 degrees to apply later.
  _waitedRoll += _rotationSpeed * Time::deltaTime();
  const Renderer* drawn = _renderer.get();
  if (!drawn || !drawn->isVisible()) return;
  // Read before LookAt, which replaces the whole rotation and would lose the roll.
  const float roll = t->eulerAngles().z;
  t->LookAt(cam->position());
  // Looking at the camera puts the quad's back towards it; half a turn shows its face.
  const Vec3 e = t->eulerAngles();
  t->SetEulerAngles({e.x, e.y + 180, roll + _waitedRoll});
  _waitedRoll = 0;
}

}  // namespace vigil
