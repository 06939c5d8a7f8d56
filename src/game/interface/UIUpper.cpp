/*
 * Moves the label up a little every frame and, on the first of those frames, books its own
 * destruction.
 */
#include "game/interface/UIUpper.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace vigil {

void UIUpper::Reflect(ClassBuilder& b) {
  b.Field("lifeTime", &UIUpper::lifeTime).Field("speed", &UIUpper::speed).Field("damageText", &UIUpper::damageText);
}

void UIUpper::Update() {
  const Vec3 p = transform().localPosition();
  // With speed 2 and a 0.5 s frame, y grows by 1; z is reset to 0.
  transform().SetLocalPosition({p.x, p.y + speed * Time::deltaTime(), 0});
  // Only the first request counts, so one is enough.
  if (!_destroyRequested) {
    _destroyRequested = true;
    Destroy(&gameObject(), lifeTime);
  }
}

}  // namespace vigil
