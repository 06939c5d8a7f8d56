#pragma once
// Base of the joints. A joint sits on an object with a Rigidbody and ties that body to
// `connectedBody`; with no connected body (or one that is disabled) there is no constraint. The
// bodies keep the relative pose they have when the joint is made, which happens at the physics
// step after the joint, its bodies or the connection change. Jointed bodies do not collide with
// each other.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace vigil {

class ClassBuilder;
class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
 public:
  Joint();
  ~Joint() override;
  static void Reflect(ClassBuilder& b);

  Rigidbody* connectedBody() const;
  void SetConnectedBody(Rigidbody* body);  // nullptr: no constraint
  // Anchor point in this object's local space (scaled with it).
  const Vec3& anchor() const { return _anchor; }
  void SetAnchor(const Vec3& a);

  // True while a constraint is live in the world.
  bool isConnected() const { return _constraint != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // A new constraint between `a` (this body) and `b`; `frameA`/`frameB` are the anchor frames in
  // each body's space, with X along the joint's axis.
  virtual std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                            const btTransform& frameA,
                                                            const btTransform& frameB) const = 0;
  // The joint's axis in this object's local space (X for joints without one).
  virtual Vec3 LocalAxis() const { return {1, 0, 0}; }
  void Changed();

 private:
  friend class PhysicsWorld;

  Ref<Rigidbody> _connectedBody;
  Vec3 _anchor{0};
  PhysicsWorld* _world = nullptr;
  std::unique_ptr<btTypedConstraint> _constraint;
  Rigidbody* _indexedBody = nullptr;  // the connected body the world files this joint under
  size_t _slot = 0;                   // index in the world's list of joints
  bool _queuedDirty = false;
};

}  // namespace vigil
