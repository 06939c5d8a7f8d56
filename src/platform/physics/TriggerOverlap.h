#pragma once
// Internal to the physics folder: how a trigger pair of a sphere and a box is tested.
//
// Bullet settles a sphere against a box with its general convex test (GJK); when the sphere's
// centre lies inside the box (a car standing on a lane waypoint's trigger, as every car spawned
// on one does) that test turns into the penetration search (EPA), some 10-20 microseconds a
// pair each step. A trigger only needs to know whether the two overlap, which the closest
// point of the box to the centre answers at once. The box is taken as Bullet's own test takes
// it (its inner box grown by its margin, so rounded at edges and corners), so the two agree on
// every overlap. Pairs that push each other keep Bullet's test.
#include <btBulletCollisionCommon.h>

namespace vigil {

// Registered with the dispatcher for sphere-box and box-sphere (`boxFirst`).
class SphereBoxTriggerCreateFunc final : public btCollisionAlgorithmCreateFunc {
 public:
  // `solid` makes the algorithm for pairs with a contact response (Bullet's own for the pair).
  explicit SphereBoxTriggerCreateFunc(btCollisionAlgorithmCreateFunc* solid, bool boxFirst)
      : _solid(solid) {
    m_swapped = boxFirst;
  }
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override;

 private:
  btCollisionAlgorithmCreateFunc* _solid;
};

// The signed distance between a sphere (centre in the box's frame) and a box of inner half
// extents `inner` grown by `margin`: negative when they overlap. `normal` (box frame) points
// from the box towards the centre; `onBox` is the box's point nearest the centre.
float SphereBoxDistance(const btVector3& centre, float radius, const btVector3& inner, float margin,
                        btVector3& normal, btVector3& onBox);

}  // namespace vigil
