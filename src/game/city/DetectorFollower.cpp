/*
 * Copies the target's world position onto this object, once at start and then after each frame's
 * updates.
 */
#include "game/city/DetectorFollower.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace vigil {

void DetectorFollower::Reflect(ClassBuilder& b) { b.Field("Target", &DetectorFollower::Target); }

void DetectorFollower::Start() {
  // Moving comes first, so that the overlaps reported below are those at the target's place.
  Follow();
  for (Collider* c : gameObject().GetComponents<Collider>()) {
    if (c->isTrigger() && c->isActiveAndEnabled()) PhysicsWorld::Get().ReportTriggerEntries(*c);
  }
}

void DetectorFollower::Follow() {
  Transform* target = Target.get();
  if (!target) return;
  const Vec3 p = target->position();
  // An unchanged position is not written again.
  if (transform().position() != p) transform().SetPosition(p);
}

}  // namespace vigil
