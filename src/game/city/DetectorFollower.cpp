#include "game/city/DetectorFollower.h"

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace vigil {

void DetectorFollower::Reflect(ClassBuilder& b) { b.Field("Target", &DetectorFollower::Target); }

void DetectorFollower::Follow() {
  Transform* target = Target.get();
  if (!target) return;
  const Vec3 p = target->position();
  if (transform().position() != p) transform().SetPosition(p);
}

}  // namespace vigil
