// Queries of PhysicsWorld: rays, sphere sweeps and overlaps.
#include <algorithm>
#include <unordered_map>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/GameObject.h"
#include "platform/core/Profiler.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace vigil {
namespace {

// Queries come from gameplay; the profiler counts them (and the sync before them) as physics.
int QuerySection() {
  static const int section = Profiler::Section("physics queries");
  return section;
}

// Far enough for any query in a city; Bullet's rays lose precision with huge end points.
constexpr float kMaxQueryDistance = 1e5f;

// Filtering happens in two stages. Accepts judges a whole Bullet object by the union of its
// colliders' layers, then Resolve checks the one collider that was hit. With mask 1 << 5, a body
// whose solids sit on layers 3 and 5 passes Accepts, and a hit on its layer 3 child is dropped by
// Resolve.
struct QueryFilter {
  uint32_t mask = kAllLayers;
  bool ignoreTriggers = false;
  bool ignoreBodies = false;

  // A null collider fails here, so callers can pass on whatever ColliderAt gave. The & 31 keeps
  // the shift inside 32 bits, as a wider one would be undefined.
  bool LayerOk(const Collider* c) const { return c && ((mask >> (c->gameObject().layer() & 31)) & 1u); }
  // Early rejection from the Bullet object alone; bodies made of several colliders are checked
  // per child later.
  bool Accepts(const btBroadphaseProxy* proxy) const {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // An object without a proxy has no collider to report.
    if (!o->getUserPointer()) return false;
    const int flags = PhysicsProxy::QueryFlagsOf(*o);
    if (ignoreTriggers && (flags & PhysicsProxy::kQueryTrigger)) return false;
    if (ignoreBodies && !(flags & PhysicsProxy::kQueryStatic)) return false;
    return (PhysicsProxy::QueryBitsOf(*o) & mask) != 0;
  }
  Collider* Resolve(const btCollisionObject* o, int childIndex) const {
    PhysicsProxy* p = PhysicsProxy::Of(o);
    if (!p) return nullptr;
    // The child index names a collider only when the body has a compound shape. For a single shape
    // it may be a triangle number instead, so 0 is passed.
    Collider* c = p->ColliderAt(p->compound ? childIndex : 0);
    return LayerOk(c) ? c : nullptr;
  }
};

RaycastHit MakeHit(Collider* c, const Vec3& point, const Vec3& normal, float distance) {
  RaycastHit h;
  h.collider = c;
  h.rigidbody = c->attachedRigidbody();
  h.point = point;
  float len = glm::length(normal);
  // A zero normal is kept as it is, since dividing by its length would give NaN. SphereCastAll
  // passes one when its direction is zero.
  h.normal = len > 0 ? normal / len : normal;
  h.distance = distance;
  return h;
}

// Works in two modes: the single nearest hit, or with `all` the nearest hit of each collider. The
// ends, origin and length must be set before rayTest, because hit points and distances are worked
// out from them.
struct RayCollector final : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  btVector3 from, to;
  Vec3 origin{0};
  float length = 0;
  bool all = false;
  // Nearest fraction per collider (all) or the single nearest hit.
  std::unordered_map<Collider*, RaycastHit> hits;
  RaycastHit nearest;

  // Bullet's default ray against a convex shape (sub-simplex cast) misses or misplaces hits on
  // large boxes when the ray starts a few centimetres off the face, as the blob shadow's does
  // over the street: the GJK cast is exact there.
  RayCollector() { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    // A rejected hit returns the fraction unchanged, so the ray carries on and still finds what
    // lies behind it.
    Collider* c = filter.Resolve(r.m_collisionObject, child);
    // Rays that start inside a collider do not see it, as a player looking out of it would not.
    if (!c || c->ContainsPoint(origin)) return m_closestHitFraction;
    // A local normal needs only the object's rotation; its position must not be added to a
    // direction.
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // The fraction runs from 0 at the origin to 1 at the far end: with length 50, a fraction of
    // 0.2 is a hit 10 units away.
    Vec3 point = ToGlm(from.lerp(to, r.m_hitFraction));
    RaycastHit h = MakeHit(c, point, ToGlm(n), r.m_hitFraction * length);
    if (all) {
      auto it = hits.find(c);
      // One collider can report several times, for instance once per triangle. Hits at 7 and then
      // 4 leave the one at 4.
      if (it == hits.end() || h.distance < it->second.distance) hits[c] = h;
      // Nothing lowers the fraction in this mode, so it stays 1 and farther colliders are still
      // reported.
      return m_closestHitFraction;
    }
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      // hasHit() tests this pointer, so without it Raycast would return false even with `nearest`
      // filled in.
      m_collisionObject = r.m_collisionObject;
      nearest = h;
    }
    return m_closestHitFraction;
  }
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* self = nullptr;
  std::vector<Collider*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }

  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet may hand over the probe as either of the two objects, so the other side and its child
    // index are picked by comparing with self.
    bool selfIs0 = w0->getCollisionObject() == self;
    const btCollisionObject* other = selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = filter.Resolve(other, selfIs0 ? index1 : index0);
    // Several contact points can come from one collider, which is listed once.
    if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  // Must be set before the sweep, as it is read without a null check.
  const std::vector<Collider*>* skip = nullptr;
  float length = 0;
  std::unordered_map<Collider*, RaycastHit> hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = filter.Resolve(r.m_hitCollisionObject, child);
    // Colliders touching the sphere at its start are already in the result at distance 0; skipping
    // them here keeps each collider to one entry.
    if (!c || std::find(skip->begin(), skip->end(), c) != skip->end()) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit h = MakeHit(c, ToGlm(r.m_hitPointLocal), ToGlm(n), r.m_hitFraction * length);
    auto it = hits.find(c);
    if (it == hits.end() || h.distance < it->second.distance) hits[c] = h;
    return m_closestHitFraction;  // stays 1: every collider along the sweep reports
  }
};

bool ByDistanceThenOrder(const RaycastHit& x, const RaycastHit& y) {
  if (x.distance != y.distance) return x.distance < y.distance;
  // Hits come out of an unordered map, so equal distances need a fixed tie-break to give the same
  // order from run to run.
  return x.collider->registrationOrder() < y.collider->registrationOrder();
}

}  // namespace

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers) {
  ProfileScope profile(QuerySection());
  // Cleared before the early returns, so a miss never leaves an older hit behind.
  hit = RaycastHit{};
  float len = glm::length(direction);
  // Written as a negation so that a NaN distance is turned away along with zero and negative ones.
  if (len < 1e-12f || !(maxDistance > 0)) return false;
  RayCollector cb;
  // The third flag keeps its default of false, so bodies are hit, in line with the
  // QueryBodies::Hit given to SyncForQuery.
  cb.filter = {layerMask, triggers == QueryTriggers::Ignore};
  cb.length = std::min(maxDistance, kMaxQueryDistance);
  cb.origin = origin;
  // The direction need not be unit length: (0, 0, 2) with a distance of 10 ends 10 units away, not
  // 20.
  const Vec3 end = origin + direction / len * cb.length;
  cb.from = ToBt(origin);
  cb.to = ToBt(end);
  // Taking the minimum and maximum per axis gives a proper box whichever way the ray points. The
  // sync must come before rayTest, or the ray would meet bodies at old poses.
  const Reach reach{glm::min(origin, end), glm::max(origin, end)};
  SyncForQuery(layerMask, QueryBodies::Hit, &reach);
  _world->rayTest(cb.from, cb.to, cb);
  if (!cb.hasHit()) return false;
  hit = cb.nearest;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggers triggers) {
  ProfileScope profile(QuerySection());
  std::vector<RaycastHit> out;
  float len = glm::length(direction);
  if (len < 1e-12f || !(maxDistance > 0)) return out;
  RayCollector cb;
  cb.all = true;
  cb.filter = {layerMask, triggers == QueryTriggers::Ignore};
  cb.length = std::min(maxDistance, kMaxQueryDistance);
  cb.origin = origin;
  const Vec3 end = origin + direction / len * cb.length;
  cb.from = ToBt(origin);
  cb.to = ToBt(end);
  const Reach reach{glm::min(origin, end), glm::max(origin, end)};
  SyncForQuery(layerMask, QueryBodies::Hit, &reach);
  _world->rayTest(cb.from, cb.to, cb);
  for (auto& [c, h] : cb.hits) out.push_back(h);
  std::sort(out.begin(), out.end(), ByDistanceThenOrder);
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers, QueryBodies bodies) {
  ProfileScope profile(QuerySection());
  // The same lower limit as in Overlap, so the synced box covers the sphere that is really tested,
  // even for a zero or negative radius.
  const float r = std::max(radius, 1e-3f);
  const Reach reach{center - Vec3(r), center + Vec3(r)};
  SyncForQuery(layerMask, bodies, &reach);
  return Overlap(center, radius, layerMask, triggers, bodies);
}

// OverlapSphere once the world is brought up to date.
std::vector<Collider*> PhysicsWorld::Overlap(const Vec3& center, float radius, uint32_t layerMask,
                                             QueryTriggers triggers, QueryBodies bodies) {
  btSphereShape sphere(std::max(radius, 1e-3f));
  // A temporary object that is never added to the world. It and its shape only have to outlive the
  // contactTest call.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCollector cb;
  cb.filter = {layerMask, triggers == QueryTriggers::Ignore, bodies == QueryBodies::Ignore};
  cb.self = &probe;
  _world->contactTest(&probe, cb);
  // Bullet's order of discovery is replaced by registration order, which callers can rely on.
  std::sort(cb.found.begin(), cb.found.end(), [](Collider* x, Collider* y) { return x->_seq < y->_seq; });
  return cb.found;
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                    float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                                                    QueryBodies bodies) {
  ProfileScope profile(QuerySection());
  std::vector<RaycastHit> out;
  float len = glm::length(direction);
  Vec3 dir = len > 1e-12f ? direction / len : Vec3(0);
  // Without a direction the sweep shrinks to a plain overlap test at the origin.
  const float dist = len < 1e-12f ? 0.f : std::min(std::max(maxDistance, 0.f), kMaxQueryDistance);
  const float r = std::max(radius, 1e-3f);
  const Vec3 end = origin + dir * dist;
  // The path's box is widened by the radius: from x = 0 to 10 with radius 0.5 it spans -0.5 to
  // 10.5.
  const Reach reach{glm::min(origin, end) - Vec3(r), glm::max(origin, end) + Vec3(r)};
  SyncForQuery(layerMask, bodies, &reach);
  // Overlap is called directly because the sync above already covers the start sphere.
  std::vector<Collider*> overlapping = Overlap(origin, radius, layerMask, triggers, bodies);
  // An initial overlap has no single touching point, so the point is zero and the normal faces
  // back against the sweep.
  for (Collider* c : overlapping) out.push_back(MakeHit(c, Vec3(0), -dir, 0));
  if (dist <= 0) return out;
  btSphereShape sphere(std::max(radius, 1e-3f));
  SweepCollector cb;
  cb.filter = {layerMask, triggers == QueryTriggers::Ignore, bodies == QueryBodies::Ignore};
  cb.skip = &overlapping;
  cb.length = dist;
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * dist));
  _world->convexSweepTest(&sphere, from, to, cb, 0.f);
  // Only the sweep's hits are sorted; the initial overlaps stay in front in registration order.
  size_t first = out.size();
  for (auto& [c, h] : cb.hits) out.push_back(h);
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), ByDistanceThenOrder);
  return out;
}

}  // namespace vigil
