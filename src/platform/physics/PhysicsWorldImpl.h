#pragma once
// Internal to the physics folder: the Bullet objects behind PhysicsWorld and the contact
// bookkeeping between steps.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/physics/Broadphase.h"
#include "platform/physics/DebugLines.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriggerOverlap.h"

namespace vigil {

// A pair of colliders touching after a step, keyed by their registration numbers (lo < hi).
struct ContactPair {
  uint32_t lo = 0, hi = 0;
  Collider* a = nullptr;  // the collider numbered lo
  Collider* b = nullptr;
  bool trigger = false;
  const btPersistentManifold* manifold = nullptr;
  bool aIsBody0 = true;  // a sits on the manifold's first object
  bool operator<(const ContactPair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
  bool SameKey(const ContactPair& o) const { return lo == o.lo && hi == o.hi; }
};

// The same pair remembered across steps, by weak handle.
struct KnownPair {
  uint32_t lo = 0, hi = 0;
  Ref<Collider> a, b;
  bool trigger = false;
};

struct ContactNotice {
  enum class Kind { TriggerExit, TriggerEnter, CollisionEnter };
  Kind kind = Kind::TriggerEnter;
  Ref<Collider> a, b;
  uint32_t seqA = 0, seqB = 0;
  // CollisionEnter: contacts as seen from a (normals push a away from b).
  std::vector<ContactPoint> contacts;
  Vec3 velocityA{0}, velocityB{0};
};

class LineCollector final : public btIDebugDraw {
 public:
  std::vector<DebugLine>* out = nullptr;
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    if (out) out->push_back({ToGlm(from), ToGlm(to), Color(color.x(), color.y(), color.z())});
  }
  void drawContactPoint(const btVector3& p, const btVector3& n, btScalar, int, const btVector3& color) override {
    drawLine(p, p + n * 0.3f, color);
  }
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { _mode = mode; }
  int getDebugMode() const override { return _mode; }

 private:
  int _mode = DBG_DrawWireframe | DBG_DrawConstraints;
};

struct PhysicsWorld::Impl {
  struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };

  // First in, last out: every body is handed back before they go.
  SlotPool proxies{sizeof(PhysicsProxy)};
  SlotPool bodies{sizeof(btRigidBody)};

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  Broadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Trigger pairs of a sphere and a box are tested by the closest point (see TriggerOverlap.h).
  SphereBoxTriggerCreateFunc sphereBox{config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE), false};
  SphereBoxTriggerCreateFunc boxSphere{config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE), true};
  PairFilter filter;
  LineCollector drawer;
  btEmptyShape empty;

  std::vector<ContactPair> current;
  std::vector<KnownPair> known;  // sorted by key
  std::vector<ContactNotice> notices;
};

}  // namespace vigil
