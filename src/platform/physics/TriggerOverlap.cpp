/*
 * Tests a sphere against a box for triggers by finding the box point nearest the sphere's centre,
 * without an iterative search. The create function chooses per pair: two solid objects get the
 * wrapped Bullet algorithm, other pairs a SphereBoxTrigger. That algorithm moves the centre into
 * the box's frame, calls SphereBoxDistance and turns the result into a world-space contact point
 * in a manifold. Normals and points depend on which object comes first, so _boxFirst must match
 * the registered order.
 */
#include "platform/physics/TriggerOverlap.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <cmath>

namespace vigil {
namespace {

class SphereBoxTrigger final : public btCollisionAlgorithm {
 public:
  SphereBoxTrigger(const btCollisionAlgorithmConstructionInfo& ci, bool boxFirst, btCollisionAlgorithmCreateFunc* solid)
      : btCollisionAlgorithm(ci), _manifold(ci.m_manifold), _boxFirst(boxFirst), _solidFunc(solid) {}

  // Releases just what this object obtained: a manifold passed in at construction belongs to its
  // giver. _solid lives in dispatcher memory, so it is destroyed by hand and freed there, not with
  // delete.
  ~SphereBoxTrigger() override {
    if (_ownManifold && _manifold) m_dispatcher->releaseManifold(_manifold);
    if (_solid) {
      _solid->~btCollisionAlgorithm();
      m_dispatcher->freeCollisionAlgorithm(_solid);
    }
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    if (w0->getCollisionObject()->hasContactResponse() && w1->getCollisionObject()->hasContactResponse()) {
      // Neither side is a trigger any more. A collider that changes its flag is rebuilt as a new
      // object with pairs of its own, so this only guards against flags set some other way.
      if (!_solid) {
        // Passes no manifold, so the solid algorithm makes its own and does not mix its points
        // with the trigger's.
        btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
        _solid = _solidFunc->CreateCollisionAlgorithm(ci, w0, w1);
      }
      _solid->processCollision(w0, w1, info, out);
      return;
    }
    // Made on the first test, as Bullet's own algorithms make theirs.
    if (!_manifold) {
      _manifold = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
      _ownManifold = true;
    }
    out->setPersistentManifold(_manifold);
    const btCollisionObjectWrapper* sw = _boxFirst ? w1 : w0;
    const btCollisionObjectWrapper* bw = _boxFirst ? w0 : w1;
    const auto* sphere = static_cast<const btSphereShape*>(sw->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(bw->getCollisionShape());
    const btTransform& boxFrame = bw->getWorldTransform();
    const btVector3 centre = sw->getWorldTransform().getOrigin();
    btVector3 normal, onBox;
    const float radius = sphere->getRadius();
    const float d = SphereBoxDistance(boxFrame.invXform(centre), radius, box->getHalfExtentsWithoutMargin(),
                                      box->getMargin(), normal, onBox);
    // With a threshold above zero a near miss is added too, with d positive; the sign of d tells
    // overlap, not the point's presence.
    if (d < _manifold->getContactBreakingThreshold()) {
      const btVector3 n = boxFrame.getBasis() * normal;  // from the box towards the sphere
      // The point given lies on the second object, the normal points from it to the first.
      if (_boxFirst) {
        // The sphere is second here, so the point is on its surface and the normal is turned to
        // face the box.
        out->addContactPoint(-n, centre - n * radius, d);
      } else {
        out->addContactPoint(n, boxFrame * onBox, d);
      }
    }
    // Drops points that the objects' movement has made stale, also when this test added none. A
    // manifold passed in is left to its owner.
    if (_ownManifold) out->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    // 1 is the whole step: this pair does not shorten motion.
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& out) override {
    if (_manifold && _ownManifold) out.push_back(_manifold);
    if (_solid) _solid->getAllContactManifolds(out);
  }

 private:
  btPersistentManifold* _manifold;
  bool _ownManifold = false;
  bool _boxFirst;
  btCollisionAlgorithmCreateFunc* _solidFunc;
  btCollisionAlgorithm* _solid = nullptr;
};

}  // namespace

btCollisionAlgorithm* SphereBoxTriggerCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                           const btCollisionObjectWrapper* body0,
                                                                           const btCollisionObjectWrapper* body1) {
  if (body0->getCollisionObject()->hasContactResponse() && body1->getCollisionObject()->hasContactResponse()) {
    return _solid->CreateCollisionAlgorithm(ci, body0, body1);
  }
  // Bullet destroys algorithms through the dispatcher, so the memory has to come from there as
  // well.
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxTrigger));
  return new (mem) SphereBoxTrigger(ci, m_swapped, _solid);
}

// Clamps the centre to the inner box. With inner (1,1,1), margin 0.04 and radius 0.5, a centre at
// (2,0,0) clamps to (1,0,0), giving 1 - 0.04 - 0.5 = 0.46.
float SphereBoxDistance(const btVector3& centre, float radius, const btVector3& inner, float margin,
                        btVector3& normal, btVector3& onBox) {
  btVector3 nearest = centre;
  for (int i = 0; i < 3; ++i) nearest[i] = btClamped(centre[i], -inner[i], inner[i]);
  const btVector3 out = centre - nearest;
  const float len2 = out.length2();
  constexpr float kInside = 1e-12f;  // squared: closer than a micrometre counts as inside
  // Below this the offset is too short to divide by for a dependable normal, so the face search
  // below takes over.
  if (len2 > kInside) {
    const float len = std::sqrt(len2);
    normal = out / len;
    onBox = nearest + normal * margin;
    return len - margin - radius;
  }
  // Inside the inner box: out through the nearest face.
  int axis = 0;
  // Room left to the face on each axis; the smallest wins, and a tie keeps the lower axis.
  float least = inner[0] - std::fabs(centre[0]);
  for (int i = 1; i < 3; ++i) {
    const float room = inner[i] - std::fabs(centre[i]);
    if (room < least) {
      least = room;
      axis = i;
    }
  }
  const float side = centre[axis] < 0 ? -1.f : 1.f;
  normal.setZero();
  normal[axis] = side;
  onBox = centre;
  onBox[axis] = side * (inner[axis] + margin);
  // For a centre at (0.8,0,0) in the box above, the room is 0.2 on x, so this gives -0.2 - 0.04 -
  // 0.5 = -0.74.
  return -least - margin - radius;
}

}  // namespace vigil
