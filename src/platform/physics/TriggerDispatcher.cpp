/*
 * Decides which Bullet algorithm handles a pair when one side is a trigger. findAlgorithm picks
 * out convex pairs that need a search and builds them from _triggerPairs, whose solver is
 * OverlapOnlySolver; other pairs go to the base dispatcher unchanged. The solver then answers a
 * deep overlap with two support points in place of a measured depth.
 */
#include "platform/physics/TriggerDispatcher.h"

namespace vigil {

bool OverlapOnlySolver::calcPenDepth(btVoronoiSimplexSolver&, const btConvexShape* a, const btConvexShape* b,
                                     const btTransform& ta, const btTransform& tb, btVector3& v, btVector3& pa,
                                     btVector3& pb, btIDebugDraw*) {
  btVector3 d = tb.getOrigin() - ta.getOrigin();
  if (d.length2() < SIMD_EPSILON) d = btVector3(0, 1, 0);  // same centre: any direction will do
  // Must follow the fallback above: a zero vector has no direction to normalise.
  d.normalize();
  // Each shape's farthest point towards the other: overlapping shapes reach past each other.
  pa = ta(a->localGetSupportingVertex(d * ta.getBasis()));
  // Vector times basis multiplies by the transpose, turning the world direction into the shape's
  // own frame; tb brings the point back.
  pb = tb(b->localGetSupportingVertex(-d * tb.getBasis()));
  // Coincident points would leave pa - pb with no length and so no direction for a contact normal.
  if ((pa - pb).length2() < SIMD_EPSILON) pb = pa - d * btScalar(1e-3);  // still an overlap
  v = d;
  return true;
}

TriggerDispatcher::TriggerDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}

namespace {

// Pairs Bullet already settles in closed form, cheaper than any search.
bool ClosedForm(int s0, int s1) {
  // Sphere with box counts as simple, sphere with capsule does not.
  auto simple = [](int s) { return s == SPHERE_SHAPE_PROXYTYPE || s == BOX_SHAPE_PROXYTYPE; };
  return simple(s0) && simple(s1);
}

}  // namespace

btCollisionAlgorithm* TriggerDispatcher::findAlgorithm(const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b,
                                                       btPersistentManifold* shared, ebtDispatcherQueryType type) {
  const btCollisionShape* sa = a->getCollisionShape();
  const btCollisionShape* sb = b->getCollisionShape();
  const bool trigger = !a->getCollisionObject()->hasContactResponse() || !b->getCollisionObject()->hasContactResponse();
  if (type == BT_CONTACT_POINT_ALGORITHMS && trigger && sa->isConvex() && sb->isConvex() &&
      !ClosedForm(sa->getShapeType(), sb->getShapeType())) {
    btCollisionAlgorithmConstructionInfo ci;
    // The create function takes the algorithm's memory from this dispatcher, so it must be set
    // before the call.
    ci.m_dispatcher1 = this;
    ci.m_manifold = shared;
    return _triggerPairs.CreateCollisionAlgorithm(ci, a, b);
  }
  return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
}

}  // namespace vigil
