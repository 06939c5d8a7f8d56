#pragma once
// A simulated body. Its shape is made of the enabled colliders on its object and below it (down
// to the next Rigidbody). Dynamic bodies are moved by the physics step, which writes their pose to
// the transform after each step; kinematic bodies follow their transform (or MovePosition /
// MoveRotation) and push dynamic ones without being pushed. A body with no solid collider still
// moves (its triggers ride along). Setters may be called at any time, also inside notices.
#include <memory>

#include "platform/anim/RootMotionReceiver.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

class btRigidBody;

namespace vigil {

class ClassBuilder;
class PhysicsWorld;
struct PhysicsProxy;
class SlotPool;

// Destroys a body's proxy and hands its room back to the world's pool.
struct ProxyDeleter {
  SlotPool* pool = nullptr;
  void operator()(PhysicsProxy* p) const;
};

class Rigidbody final : public Component, public RootMotionReceiver {
 public:
  Rigidbody();
  ~Rigidbody() override;
  static void Reflect(ClassBuilder& b);

  float mass() const { return _mass; }
  void SetMass(float kg);  // > 0; others are logged and ignored
  // Linear drag per second (0 = none): velocity is scaled by 1 / (1 + drag x dt) each step.
  float drag() const { return _drag; }
  void SetDrag(float d);
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float d);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool g);
  bool isKinematic() const { return _isKinematic; }
  // Becoming dynamic starts at rest; becoming kinematic keeps the current pose.
  void SetKinematic(bool k);
  int constraints() const { return _constraints; }  // RigidbodyConstraints bits
  void SetConstraints(int bits);
  bool freezeRotation() const;
  void SetFreezeRotation(bool f);  // sets or clears all three rotation bits

  // Linear velocity, world units / s (zero for kinematic bodies between steps they did not move).
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians / s, world axes
  void SetAngularVelocity(const Vec3& w);

  // Added up and applied at the next physics step (see ForceMode for units).
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  // The body's pose: the pending MovePosition/MoveRotation target, else its transform's.
  Vec3 position() const;
  Quat rotation() const;
  // Moves the body at the next physics step. Kinematic bodies sweep there (pushing what they
  // meet, with the velocity that implies); dynamic ones are placed there, keeping their velocity.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  // Root motion from an animator on this object: a dynamic, live body takes the horizontal
  // velocity and keeps its own vertical one (gravity's); a kinematic or idle one declines and
  // the animator moves the transform instead.
  bool ApplyRootVelocity(const Vec3& worldVelocity) override;

  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  void Pend();  // tells the world a move or force waits for the step

  float _mass = 1;
  float _drag = 0;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  int _constraints = 0;

  // Kept by PhysicsWorld while the body is in the world.
  PhysicsWorld* _world = nullptr;
  PhysicsProxy* _proxy = nullptr;
  std::unique_ptr<PhysicsProxy, ProxyDeleter> _own;
  bool _queuedDirty = false;
  Vec3 _velocity{0}, _angularVelocity{0};  // before the body is built
  Vec3 _force{0}, _torque{0};              // newtons / newton-metres for the next step
  Vec3 _impulse{0}, _angularImpulse{0};    // velocity changes for the next step (mass applied)
  bool _hasMovePosition = false, _hasMoveRotation = false;
  Vec3 _movePosition{0};
  Quat _moveRotation{1, 0, 0, 0};
};

}  // namespace vigil
