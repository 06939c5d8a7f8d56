/*
 * Holds one body's settings, velocities and queued pushes, and tells the physics world when they
 * change. Setters store the value first and notify the world if `_world` is set. Velocities also
 * go straight to the Bullet body while it is in the world, whereas forces and moves gather in
 * fields, flagged through `Pend`, until a physics step takes them.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/PhysicsWorld.h"

namespace vigil {
namespace {
// Null until the proxy has an object and is in the world; callers then fall back on the stored
// fields or do nothing.
btRigidBody* BodyOf(PhysicsProxy* p) {
  return p && p->object && p->inWorld ? static_cast<btRigidBody*>(p->object.get()) : nullptr;
}
}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::Reflect(ClassBuilder& b) {
  b.Field("mass", &Rigidbody::_mass)
      .Field("drag", &Rigidbody::_drag)
      .Field("angularDrag", &Rigidbody::_angularDrag)
      .Field("useGravity", &Rigidbody::_useGravity)
      .Field("isKinematic", &Rigidbody::_isKinematic)
      .Field("constraints", &Rigidbody::_constraints);
}

void Rigidbody::OnEnable() {
  // `_mass` is also a reflected field, so a value can arrive without passing the check in
  // `SetMass`.
  if (_mass <= 0) {
    Log::Error("Rigidbody on '" + gameObject().Path() + "': mass must be > 0; using 1");
    _mass = 1;
  }
  PhysicsWorld::Get().AddBody(this);
}

void Rigidbody::OnDisable() {
  if (_world) _world->RemoveBody(this);
}

void Rigidbody::SetMass(float kg) {
  // Written as a negation so that NaN is refused too: each comparison with NaN is false.
  if (!(kg > 0)) {
    Log::Error("Rigidbody on '" + gameObject().Path() + "': mass must be > 0");
    return;
  }
  _mass = kg;
  if (_world) _world->BodyChanged(this);
}

void Rigidbody::SetDrag(float d) {
  _drag = std::max(0.f, d);
  if (_world) _world->BodyParamsChanged(this);
}

void Rigidbody::SetAngularDrag(float d) {
  _angularDrag = std::max(0.f, d);
  if (_world) _world->BodyParamsChanged(this);
}

void Rigidbody::SetUseGravity(bool g) {
  if (_useGravity == g) return;
  _useGravity = g;
  if (_world) _world->BodyParamsChanged(this);
}

void Rigidbody::SetKinematic(bool k) {
  // Setting the same value again must not reach the reset below, which would wipe the stored
  // velocities.
  if (_isKinematic == k) return;
  _isKinematic = k;
  _velocity = _angularVelocity = Vec3(0);
  if (_world) _world->BodyChanged(this);
}

void Rigidbody::SetConstraints(int bits) {
  _constraints = bits & RigidbodyConstraints::FreezeAll;
  if (_world) _world->BodyParamsChanged(this);
}

bool Rigidbody::freezeRotation() const {
  // Compares with the whole mask, so a body with just one or two rotation axes frozen gives false.
  return (_constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::SetFreezeRotation(bool f) {
  SetConstraints(f ? (_constraints | RigidbodyConstraints::FreezeRotation)
                   : (_constraints & ~RigidbodyConstraints::FreezeRotation));
}

Vec3 Rigidbody::velocity() const {
  if (btRigidBody* b = BodyOf(_proxy)) return ToGlm(b->getLinearVelocity());
  return _velocity;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  _velocity = v;
  // A kinematic body only has the value stored. Bullet does not wake a sleeping body when its
  // velocity is set, hence the `activate`.
  if (btRigidBody* b = BodyOf(_proxy); b && !_isKinematic) {
    b->setLinearVelocity(ToBt(v));
    b->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = BodyOf(_proxy)) return ToGlm(b->getAngularVelocity());
  return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  _angularVelocity = w;
  if (btRigidBody* b = BodyOf(_proxy); b && !_isKinematic) {
    b->setAngularVelocity(ToBt(w));
    b->activate(true);
  }
}

void Rigidbody::Pend() {
  if (_proxy) _proxy->pending = true;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  Pend();
  // With mass 2, a push of 10 adds 10 to `_force` as Force, 20 as Acceleration, and 5 to
  // `_impulse` as Impulse, 10 as VelocityChange. Mass is read here, so a later `SetMass` does not
  // rescale what is already queued.
  switch (mode) {
    case ForceMode::Force: _force += force; break;
    case ForceMode::Acceleration: _force += force * _mass; break;
    case ForceMode::Impulse: _impulse += force / _mass; break;
    case ForceMode::VelocityChange: _impulse += force; break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  // Torque modes treat the inertia as the body's mass spread evenly: good enough for game nudges.
  Pend();
  switch (mode) {
    case ForceMode::Force: _torque += torque; break;
    case ForceMode::Acceleration: _torque += torque * _mass; break;
    case ForceMode::Impulse: _angularImpulse += torque / _mass; break;
    case ForceMode::VelocityChange: _angularImpulse += torque; break;
  }
}

// A pending target wins, so relative moves add up: from x = 0, two calls of
// `MovePosition(position() + 1 on x)` before a step aim at 2.
Vec3 Rigidbody::position() const { return _hasMovePosition ? _movePosition : transform().position(); }
Quat Rigidbody::rotation() const { return _hasMoveRotation ? _moveRotation : transform().rotation(); }

void Rigidbody::MovePosition(const Vec3& p) {
  _movePosition = p;
  _hasMovePosition = true;
  Pend();
}

void Rigidbody::MoveRotation(const Quat& q) {
  _moveRotation = glm::normalize(q);
  _hasMoveRotation = true;
  Pend();
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = BodyOf(_proxy);
  return b && !_isKinematic && !b->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = BodyOf(_proxy)) b->activate(true);
}

bool Rigidbody::ApplyRootVelocity(const Vec3& worldVelocity) {
  if (_isKinematic || !isActiveAndEnabled()) return false;
  Vec3 v = velocity();
  // Velocity (3, -4, 0) with root motion (1, 5, 2) becomes (1, -4, 2), so falling goes on.
  SetVelocity({worldVelocity.x, v.y, worldVelocity.z});
  return true;
}

}  // namespace vigil
