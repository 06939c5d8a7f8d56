/*
 * Binds the collider, body and joint classes to their type names. Collider and Joint are
 * registered ahead of the classes derived from them.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Reflect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace vigil {

void RegisterPhysicsTypes() {
  // Collider and Joint have pure virtual methods, so their entries name types that cannot be
  // created themselves. Data refers to these strings, so renaming one breaks data that uses it.
  TypeRegistry::Register<Collider>("Collider");
  TypeRegistry::Register<BoxCollider>("BoxCollider");
  TypeRegistry::Register<SphereCollider>("SphereCollider");
  TypeRegistry::Register<CapsuleCollider>("CapsuleCollider");
  TypeRegistry::Register<MeshCollider>("MeshCollider");
  TypeRegistry::Register<Rigidbody>("Rigidbody");
  TypeRegistry::Register<Joint>("Joint");
  TypeRegistry::Register<FixedJoint>("FixedJoint");
  TypeRegistry::Register<ConeTwistJoint>("ConeTwistJoint");
}

}  // namespace vigil
