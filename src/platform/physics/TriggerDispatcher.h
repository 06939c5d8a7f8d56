#pragma once
// Bullet's dispatcher with one change for triggers: a trigger only needs to know whether the
// shapes overlap, never how deep, so convex pairs where one side has no contact response are
// given an algorithm whose deep-overlap case skips the penetration search (EPA). A walker
// standing in a waypoint's sphere has the cores of the two shapes meeting, which made every
// such pair an EPA search at every step.
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btConvexPenetrationDepthSolver.h>
#include <btBulletCollisionCommon.h>

namespace vigil {

// Called when the shapes' cores overlap: reports the overlap with witness points that lie on
// the two shapes towards each other, so the manifold point's distance comes out below zero.
class OverlapOnlySolver final : public btConvexPenetrationDepthSolver {
 public:
  bool calcPenDepth(btVoronoiSimplexSolver& simplex, const btConvexShape* a, const btConvexShape* b,
                    const btTransform& ta, const btTransform& tb, btVector3& v, btVector3& pa, btVector3& pb,
                    btIDebugDraw* draw) override;
};

class TriggerDispatcher final : public btCollisionDispatcher {
 public:
  explicit TriggerDispatcher(btCollisionConfiguration* config);
  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      btPersistentManifold* shared, ebtDispatcherQueryType type) override;

 private:
  OverlapOnlySolver _overlapOnly;
  btConvexConvexAlgorithm::CreateFunc _triggerPairs{&_overlapOnly};
};

}  // namespace vigil
