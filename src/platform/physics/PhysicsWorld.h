#pragma once
// The physics world of the current engine, on Bullet. Components register themselves (colliders,
// bodies and joints in OnEnable/OnDisable); gameplay calls the queries, usually through Physics.
//
// Each fixed step (after FixedUpdate): pending changes are applied, kinematic bodies and static
// colliders take their transforms' poses, forces are applied, the world steps, dynamic bodies
// write their poses to their transforms (parents first), then contact notices go out:
//   1. trigger exits, then 2. new trigger and collision contacts, each group sorted by the pair's
//   registration order (the collider that entered the world first, then the other).
// A trigger pair reports entry once and exit once, when the two stop overlapping. A pair that
// vanishes because a collider, its body or its object is disabled, deactivated or destroyed
// reports nothing: the pair is forgotten, and if the collider comes back while still
// overlapping, the pair reports a fresh entry. Notices are buffered before the first goes out;
// a notice whose collider has left the world by the time its turn comes is dropped.
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsTypes.h"

class btDiscreteDynamicsWorld;
class btRigidBody;
class btCollisionObject;
class btTransform;

namespace vigil {

class Collider;
class Rigidbody;
class Joint;
class Project;
struct PhysicsProxy;

class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();  // on the current engine; gravity from its project settings
  ~PhysicsWorld() override;

  // The current engine's world (one of the fixed set of systems, platform/Systems.h).
  static PhysicsWorld& Get();

  // ---- queries (see Physics.h for the conveniences) ----
  // Nearest hit of the ray from `origin` along `direction` (need not be unit) up to
  // `maxDistance`. Colliders the ray starts inside are skipped.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(),
               uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Every hit along the ray, nearest first (one per collider).
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                     float maxDistance = std::numeric_limits<float>::infinity(),
                                     uint32_t layerMask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
  // Sweeps a sphere of `radius` from `origin` along `direction` for `maxDistance`. Colliders the
  // sphere overlaps at the start come first with distance 0 and point zero (in registration
  // order), then the others by distance (ties in registration order). One hit per collider.
  std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                        float maxDistance, uint32_t layerMask = kDefaultRaycastLayers,
                                        QueryTriggers triggers = QueryTriggers::Collide,
                                        QueryBodies bodies = QueryBodies::Hit);
  // Colliders overlapping the sphere, in registration order.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide,
                                       QueryBodies bodies = QueryBodies::Hit);

  // Queries see the poses of the last step, brought up to date by the first query of each frame
  // and step that asks for their layer; after moving colliders by hand, call this to query them
  // where they are now. It is also the one call that re-reads colliders on objects marked static.
  void SyncTransforms();

  // Tells now the trigger entries between the trigger collider `trigger` and what overlaps it,
  // which the next step would otherwise tell, so that their effect need not wait for the first
  // step of a scene. The pairs count as touching from here on: the step tells no second entry,
  // and an exit if a pair has parted meanwhile. Pairs already touching are left alone.
  void ReportTriggerEntries(Collider& trigger);

  Vec3 gravity() const { return _gravity; }
  void SetGravity(const Vec3& g);

  // Debug drawing of colliders and contacts into DebugLines (channel "physics").
  void SetDebugDraw(bool on) { _debugDraw = on; }

  // ---- counters (tests, overlay) ----
  int bodyCount() const { return static_cast<int>(_bodies.size()); }
  int colliderCount() const { return _colliderCount; }
  uint64_t stepCount() const { return _steps; }
  btDiscreteDynamicsWorld& bullet() { return *_world; }

  // ---- EngineSystem ----
  void FixedStep(float dt) override;
  void AfterUpdate(float dt) override;
  void Render() override;  // the end of a scene's load frame: WarmPairs
  void SceneLoaded() override;

  // ---- registration: called by the components (not for gameplay) ----
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ColliderChanged(Collider* c);
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);
  void BodyChanged(Rigidbody* b);     // mass, kinematic, constraints: rebuilt before the next step
  void BodyParamsChanged(Rigidbody* b);  // drag, gravity: applied at once when built
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);
  void JointChanged(Joint* j);
  // The Bullet body of a registered Rigidbody (built on demand); nullptr when not in the world.
  btRigidBody* BulletBody(Rigidbody* b);

 private:
  struct Impl;

  void Flush();
  void WarmPairs();
  void RebuildDirtyJoints();
  void PlaceCollider(Collider* c);
  void DetachCollider(Collider* c);
  void RebuildBody(PhysicsProxy& p);
  void BuildStaticProxy(Collider* c);
  void RebuildJoint(Joint* j);
  void DropJointsOf(Rigidbody* b);
  std::vector<Joint*> JointsOf(const Rigidbody& b) const;
  void IndexJoint(Joint* j);
  void UnindexJoint(Joint* j);
  void InsertBody(PhysicsProxy* p);
  void ApplyBodyParams(Rigidbody& b);
  void RemoveProxyFromWorld(PhysicsProxy& p);
  void ReadLayers(PhysicsProxy& p) const;
  void SyncLayers();
  void AddProxyToWorld(PhysicsProxy& p);
  // The box a query can meet colliders in.
  struct Reach {
    Vec3 lo{0}, hi{0};
  };
  void SyncBodies(uint32_t layers, bool step, bool unmoved, const Reach* reach = nullptr);
  void SyncDeferred(uint32_t layers, bool step, const Reach* reach);
  void PoseBody(PhysicsProxy& p, const btTransform& objectFrame, bool step);
  static bool Meets(const PhysicsProxy& p, const Vec3& now, const Reach& reach);
  static bool HeldStill(const Rigidbody& b);
  void Defer(PhysicsProxy& p);
  void Undefer(PhysicsProxy& p);
  void SyncForQuery(uint32_t layers, QueryBodies bodies = QueryBodies::Hit, const Reach* reach = nullptr);
  std::vector<Collider*> Overlap(const Vec3& center, float radius, uint32_t layerMask, QueryTriggers triggers,
                                 QueryBodies bodies);
  void SyncColliderProxies(uint32_t layers, bool step, bool unmoved);
  bool PosesReadSince(uint32_t layers) const;
  void MarkPosesRead(uint32_t layers);
  bool SyncStatic(PhysicsProxy& p);
  void ApplyForces(Rigidbody& b, btRigidBody& rb);
  void ClearPending(Rigidbody& b, PhysicsProxy& p);
  void WriteBack();
  void GatherContacts();
  void Dispatch();
  Rigidbody* FindOwner(const Collider& c) const;
  void DrawDebug();
  bool EnsureShape(Collider& c, bool onBody);

  std::unique_ptr<Impl> _impl;
  btDiscreteDynamicsWorld* _world = nullptr;
  const Project* _project = nullptr;
  Vec3 _gravity{0, -9.81f, 0};
  float _fixedDt = 0.02f;

  std::vector<PhysicsProxy*> _bodies;     // every registered body, parents before children
  std::vector<PhysicsProxy*> _colliderProxies;  // static colliders that may move, triggers on bodies
  std::vector<PhysicsProxy*> _fixedColliders;   // static colliders on objects marked static
  std::vector<Joint*> _joints;
  // Joints by the body they connect to (joints on a body's own object are found on the object).
  std::unordered_map<const Rigidbody*, std::vector<Joint*>> _jointsByConnected;
  std::vector<Collider*> _rescaled;  // scratch of the collider sync
  std::vector<PhysicsProxy*> _writeBack;  // bodies the step may move, parents first
  // Kinematic bodies whose transforms moved out of the way of this frame's queries: the step,
  // or a query that can meet them, poses them (every one once many queries have asked).
  std::vector<PhysicsProxy*> _deferred;
  int _reachQueries = 0;  // queries this frame and step that posed only what they could meet
  std::vector<Ref<Collider>> _dirtyColliders;
  std::vector<Ref<Rigidbody>> _dirtyBodies;
  std::vector<Ref<Joint>> _dirtyJoints;
  int _colliderCount = 0;
  uint32_t _nextSeq = 1;
  uint64_t _layerChanges = ~0ull;
  uint64_t _steps = 0;
  bool _warmPending = false;  // a scene loaded and no pair search ran since (WarmPairs)
  uint64_t _syncedFrame = ~0ull, _syncedStep = ~0ull;
  uint32_t _syncedStaticLayers = 0;  // layers whose static colliders alone are up to date
  uint32_t _syncedLayers = 0;  // layers queries have brought up to date this frame and step
  uint64_t _posesReadAt = 0;       // Transform::latestStamp() at the last pass that read poses
  uint32_t _posesReadLayers = 0;   // the layers whose poses passes have read since then
  bool _debugDraw = false;
};

}  // namespace vigil
