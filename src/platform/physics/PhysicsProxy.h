#pragma once
// Internal to the physics folder: one Bullet collision object and what it stands for.
#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vigil {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Room for the bodies of one world (their proxies, their Bullet bodies), in chunks: the step's
// passes over every body (Bullet's own and the binding's) then read memory that lies together, as
// a crowd spawned body by body amid its other objects would not.
class SlotPool {
 public:
  explicit SlotPool(size_t size) : _slot((size + 63) / 64 * 64) {}
  SlotPool(const SlotPool&) = delete;
  SlotPool& operator=(const SlotPool&) = delete;
  ~SlotPool();
  void* Take();           // room for one
  void Give(void* slot);  // what it held destroyed

 private:
  static constexpr size_t kPerChunk = 64;
  size_t _slot;
  std::vector<void*> _chunks;
  std::vector<void*> _free;
  size_t _usedInLast = kPerChunk;
};

// Deletes a Bullet object, handing a pooled body's room back to its pool.
struct ObjectDeleter {
  SlotPool* pool = nullptr;
  void operator()(btCollisionObject* o) const;
};

struct PhysicsProxy {
  enum class Kind : uint8_t {
    Body,      // a Rigidbody: its solid colliders make its shape
    Static,    // a collider without a body, following its transform
    Follower,  // a trigger collider riding on a body
  };

  // What the step's walk over bodies reads comes first, in one cache line; the pose offset
  // (read only for what moved) fills the next.
  Kind kind = Kind::Static;
  bool inWorld = false;
  bool moved = false;      // Body: MovePosition/MoveRotation applied this step
  bool pending = false;    // Body: a move, force or impulse waits for the next step
  bool kinematic = false;  // Body: built kinematic
  bool aabbStale = false;  // Body: posed after Bullet last refreshed its bounds
  bool fixed = false;      // Static on an object marked static: steps and queries never re-check it
  bool heldAwake = false;     // Body, kinematic: kept from sleeping while it moves
  bool movedSinceStep = false;  // Body: posed by a pass since the last step's
  bool deferred = false;   // Body: moved, left at its old pose by queries it could not meet
  uint32_t layerBits = 0;  // the layers whose queries bring it up to date (a body: its own and its solids')
  uint32_t queryBits = 0;  // the layers a query meets it on (its colliders' objects' layers)
  int layer = 0;           // the layer its Bullet object was added with (its body's object's)
  uint32_t serial = 0;      // Body: bumped whenever its Bullet pose is set or read back
  uint32_t bodySerial = 0;  // Follower: the body's serial it last followed
  int depth = 0;            // hierarchy depth of the body's object
  uint64_t stamp = 0;       // transform change stamp last synced
  Transform* trans = nullptr;  // its transform
  std::unique_ptr<btCollisionObject, ObjectDeleter> object;  // a btRigidBody for bodies (pooled)
  Rigidbody* body = nullptr;   // Body: the owner; Follower: the body it rides on
  // Body: where its Bullet pose puts its object's origin, and how far from that origin its
  // shape reaches (a query farther from both that and its transform's origin cannot meet it).
  Vec3 at{0};
  float reach = 0;
  uint32_t deferredSlot = 0;  // Body, deferred: its index in the world's list of them
  btTransform local = btTransform::getIdentity();  // Body: object frame -> body frame (centre of
                                                   // mass); Follower: body frame -> collider
  Collider* collider = nullptr;  // Static / Follower
  GameObject* owner = nullptr;   // the body's or the collider's object (outlives the proxy)
  std::vector<Collider*> solids;  // Body: compound child index -> collider
  std::vector<Collider*> riders;  // Body: trigger colliders riding on it
  std::unique_ptr<btCompoundShape> compound;  // Body: when its shape needs one

  bool isTrigger() const;
  bool isDynamic() const;
  bool hasBody() const { return body != nullptr; }
  // The collider a contact or query hit belongs to, from the compound child index.
  Collider* ColliderAt(int childIndex) const {
    if (kind != Kind::Body) return collider;
    if (solids.size() == 1) return solids[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(solids.size())) return nullptr;
    return solids[static_cast<size_t>(childIndex)];
  }
  static PhysicsProxy* Of(const btCollisionObject* o) {
    return o ? static_cast<PhysicsProxy*>(o->getUserPointer()) : nullptr;
  }

  // What a query's broad phase test needs, kept on the Bullet object itself (which the query
  // reads anyway) so that rejecting a candidate touches nothing else: the query layer bits in
  // its second user index, these flags in its third.
  enum QueryFlags : int { kQueryTrigger = 1, kQueryStatic = 2 };
  static uint32_t QueryBitsOf(const btCollisionObject& o) { return static_cast<uint32_t>(o.getUserIndex2()); }
  static int QueryFlagsOf(const btCollisionObject& o) { return o.getUserIndex3(); }
};

// glm <-> Bullet
inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace vigil
