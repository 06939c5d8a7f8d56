/*
 * Forwards static calls to PhysicsWorld::Get() and adds only default arguments. The world is
 * looked up anew on each call, so no reference to it is kept here between calls.
 */
#pragma once
// Gameplay's door to the physics world of the current engine: queries by the names the game's
// code uses. See PhysicsWorld for the contracts (units: world units; masks: layer bits).
#include <limits>
#include <vector>

#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"

namespace vigil {

// The default masks differ: rays and sphere casts start from kDefaultRaycastLayers, overlaps from
// kAllLayers. Pass a mask explicitly where both kinds of query must consider the same layers.
class Physics {
 public:
  // The third argument selects the overload: a RaycastHit variable picks this one, a number the
  // next.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide) {
    return PhysicsWorld::Get().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
  }
  // For callers who need only yes or no; the hit is filled and dropped. A layer mask must come
  // fourth: given third, it converts silently to float and is taken as the distance.
  static bool Raycast(const Vec3& origin, const Vec3& direction,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide) {
    RaycastHit hit;
    return PhysicsWorld::Get().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
  }
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance = std::numeric_limits<float>::infinity(),
                                            uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggers triggers = QueryTriggers::Collide) {
    return PhysicsWorld::Get().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
  }
  // Unlike the rays, this has no default distance, so the length of the sweep must be given.
  static std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance, uint32_t layerMask = kDefaultRaycastLayers,
                                               QueryTriggers triggers = QueryTriggers::Collide,
                                               QueryBodies bodies = QueryBodies::Hit) {
    return PhysicsWorld::Get().SphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers, bodies);
  }
  // The list belongs to the caller but the colliders do not, so the pointers must not be used
  // after their colliders are destroyed.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide,
                                              QueryBodies bodies = QueryBodies::Hit) {
    return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, triggers, bodies);
  }
  static void SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }
  static Vec3 gravity() { return PhysicsWorld::Get().gravity(); }
};

// Registers the physics components with the type registry (scene data names them).
void RegisterPhysicsTypes();

}  // namespace vigil
