/*
 * Stores a joint's settings and passes changes on to the physics world. Enabling adds the joint
 * and disabling removes it; while _world is null, Changed does nothing.
 */
#include "platform/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Reflect.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace vigil {

// Defined here, where btTypedConstraint is complete and the unique_ptr member can delete it.
Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::Reflect(ClassBuilder& b) {
  b.Field("connectedBody", &Joint::_connectedBody).Field("anchor", &Joint::_anchor);
}

Rigidbody* Joint::connectedBody() const { return _connectedBody.get(); }

void Joint::SetConnectedBody(Rigidbody* body) {
  _connectedBody = Ref<Rigidbody>(body);
  Changed();
}

void Joint::SetAnchor(const Vec3& a) {
  _anchor = a;
  Changed();
}

void Joint::Changed() {
  if (_world) _world->JointChanged(this);
}

void Joint::OnEnable() { PhysicsWorld::Get().AddJoint(this); }

void Joint::OnDisable() {
  if (_world) _world->RemoveJoint(this);
}

}  // namespace vigil
