#include "platform/physics/Broadphase.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace vigil {

void Broadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
  // Bullet stretches a leaf by its half extents times the prediction, towards where it moved;
  // the prediction is chosen per body so that the stretch is the lead distance.
  m_prediction = 0;
  const auto* body = btRigidBody::upcast(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (body && body->isKinematicObject()) {
    const btVector3 half = (aabbMax - aabbMin) * btScalar(0.5);
    const btScalar across = btMax(half.x(), half.z());
    const btScalar lead = body->getLinearVelocity().length() * kLeadSeconds;
    if (across > btScalar(1e-3)) m_prediction = btMin(lead / across, btScalar(kMaxLead));
  }
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

}  // namespace vigil
