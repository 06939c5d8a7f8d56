#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <new>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DebugLines.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace vigil {

bool PhysicsProxy::isTrigger() const { return kind != Kind::Body && collider && collider->isTrigger(); }
bool PhysicsProxy::isDynamic() const { return kind == Kind::Body && body && !body->isKinematic(); }

namespace {

btTransform ObjectFrame(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

btTransform ToBtTransform(const Mat4& m) {
  Quat q = glm::quat_cast(Mat4(m));
  return btTransform(ToBt(glm::normalize(q)), ToBt(Vec3(m[3])));
}

// Bullet scales velocity by (1 - d)^dt each step; the game's drag reads 1 / (1 + drag x dt).
float BulletDamping(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}

// Sleeping thresholds (units / s, radians / s): free bodies, and bodies held by a joint.
constexpr float kSleepLinear = 0.1f, kSleepAngular = 0.1f;
constexpr float kJointedSleepLinear = 0.5f, kJointedSleepAngular = 4.f;

// Added to a body's reach: what Bullet's margins and the queries' own tolerances may add.
constexpr float kReachSlack = 0.1f;
// A frame's queries after this many pose every moved body they can meet, wherever they are.
constexpr int kReachQueries = 8;

int DepthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

// ---------------------------------------------------------------- the broadphase filter

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
    return false;
  }
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  // Solid pairs matter only when one side is pushed; trigger pairs whenever one side has a body.
  // Bullet's own flags tell both (triggers have no contact response; only dynamic bodies are
  // neither static nor kinematic), so most pairs are settled without reaching our proxies.
  const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
  if (!trigger && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
  auto* a = PhysicsProxy::Of(o0);
  auto* b = PhysicsProxy::Of(o1);
  if (!a || !b) return true;  // a query object
  if (!a->body && !b->body) return false;
  return a->body != b->body;
}

// ---------------------------------------------------------------- life

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {
  _world = &_impl->world;
  Engine& e = Engine::Current();
  _project = &e.project();
  _fixedDt = e.fixedDeltaTime();
  _impl->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&_impl->filter);
  _impl->dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &_impl->sphereBox);
  _impl->dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &_impl->boxSphere);
  _world->setForceUpdateAllAabbs(false);
  _world->setDebugDrawer(&_impl->drawer);
  SetGravity(_project->gravity());
}

PhysicsWorld::~PhysicsWorld() {
  for (Joint* j : _joints) {
    if (j->_constraint) _world->removeConstraint(j->_constraint.get());
    j->_constraint.reset();
    j->_world = nullptr;
  }
  for (auto* list : {&_colliderProxies, &_fixedColliders}) {
    for (PhysicsProxy* p : *list) {
      RemoveProxyFromWorld(*p);
      if (p->collider) p->collider->_world = nullptr;
    }
  }
  // The pools go with the world: the bodies' proxies and Bullet bodies go now.
  for (PhysicsProxy* p : _bodies) {
    RemoveProxyFromWorld(*p);
    for (Collider* c : p->solids) {
      c->_world = nullptr;
      c->_proxy = nullptr;
    }
    Rigidbody* b = p->body;
    b->_world = nullptr;
    b->_proxy = nullptr;
    b->_own.reset();
  }
}

// ---------------------------------------------------------------- the body pool

SlotPool::~SlotPool() {
  assert(_free.size() + kPerChunk - _usedInLast == _chunks.size() * kPerChunk && "a pooled body outlives its world");
  for (void* c : _chunks) ::operator delete(c, std::align_val_t{64});
}

void* SlotPool::Take() {
  if (!_free.empty()) {
    void* slot = _free.back();
    _free.pop_back();
    return slot;
  }
  if (_usedInLast == kPerChunk) {
    _chunks.push_back(::operator new(_slot * kPerChunk, std::align_val_t{64}));
    _usedInLast = 0;
  }
  return static_cast<std::byte*>(_chunks.back()) + _slot * _usedInLast++;
}

void SlotPool::Give(void* slot) { _free.push_back(slot); }

void ProxyDeleter::operator()(PhysicsProxy* p) const {
  if (!pool) {
    delete p;
    return;
  }
  p->~PhysicsProxy();
  pool->Give(p);
}

void ObjectDeleter::operator()(btCollisionObject* o) const {
  if (!pool) {
    delete o;
    return;
  }
  o->~btCollisionObject();
  pool->Give(o);
}

PhysicsWorld& PhysicsWorld::Get() { return Engine::Current().System<PhysicsWorld>(); }

void PhysicsWorld::SetGravity(const Vec3& g) {
  _gravity = g;
  _world->setGravity(ToBt(g));
  for (PhysicsProxy* p : _bodies) {
    if (p->object) ApplyBodyParams(*p->body);
  }
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddCollider(Collider* c) {
  assert(!c->_world && "collider registered twice");
  c->_world = this;
  c->_seq = _nextSeq++;
  ++_colliderCount;
  ColliderChanged(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  if (c->_world != this) return;
  DetachCollider(c);
  c->_shape.reset();
  c->_world = nullptr;
  c->_seq = 0;
  c->_queuedDirty = false;
  c->_placed = false;
  --_colliderCount;
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  if (c->_queuedDirty) return;
  c->_queuedDirty = true;
  _dirtyColliders.emplace_back(c);
}

void PhysicsWorld::AddBody(Rigidbody* b) {
  assert(!b->_world && "body registered twice");
  b->_world = this;
  b->_own = {new (_impl->proxies.Take()) PhysicsProxy(), ProxyDeleter{&_impl->proxies}};
  PhysicsProxy& p = *b->_own;
  b->_proxy = &p;
  p.kind = PhysicsProxy::Kind::Body;
  p.body = b;
  p.owner = &b->gameObject();
  p.trans = &b->transform();
  p.pending = true;  // whatever was asked before it came in
  p.depth = DepthOf(b->transform());
  btRigidBody::btRigidBodyConstructionInfo info(b->_mass, nullptr, &_impl->empty, btVector3(0, 0, 0));
  p.object = {new (_impl->bodies.Take()) btRigidBody(info), ObjectDeleter{&_impl->bodies}};
  p.object->setUserPointer(&p);
  InsertBody(&p);
  BodyChanged(b);
  // Colliders below may belong to this body now; its own joints may now have both ends. A
  // registered collider is live, so a subtree whose top never woke holds none: a spawned copy
  // wakes top down, and its bodies need not search the bones below them (depth first, in child
  // order, as before).
  std::vector<const GameObject*> stack{&b->gameObject()};
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    if (!g->awoken()) continue;
    for (auto& comp : g->components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (c && c->_world == this) ColliderChanged(c);
    }
    const auto& children = g->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (Joint* j : JointsOf(*b)) JointChanged(j);
}

void PhysicsWorld::InsertBody(PhysicsProxy* p) {
  // Parents before children, and in registration order within a depth: the order write-back
  // needs, kept by insertion rather than a sort of every body.
  auto at = std::upper_bound(_bodies.begin(), _bodies.end(), p->depth,
                             [](int depth, const PhysicsProxy* q) { return depth < q->depth; });
  _bodies.insert(at, p);
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
  if (b->_world != this) return;
  PhysicsProxy& p = *b->_own;
  DropJointsOf(b);
  std::vector<Collider*> members = p.solids;
  members.insert(members.end(), p.riders.begin(), p.riders.end());
  for (Collider* c : members) {
    DetachCollider(c);
    ColliderChanged(c);  // finds its next owner at the next flush
  }
  RemoveProxyFromWorld(p);
  Undefer(p);
  std::erase(_bodies, &p);
  b->_velocity = b->_angularVelocity = Vec3(0);
  b->_proxy = nullptr;
  b->_own.reset();
  b->_world = nullptr;
  b->_queuedDirty = false;
}

void PhysicsWorld::BodyChanged(Rigidbody* b) {
  if (b->_queuedDirty) return;
  b->_queuedDirty = true;
  _dirtyBodies.emplace_back(b);
}

void PhysicsWorld::BodyParamsChanged(Rigidbody* b) {
  if (!b->_proxy || !b->_proxy->inWorld) return;
  if (b->_proxy->kinematic != HeldStill(*b)) {
    BodyChanged(b);  // frozen in place, or free again: built anew
    return;
  }
  ApplyBodyParams(*b);
}

// A body that is kinematic, or whose every position and rotation is frozen, never moves by
// itself: Bullet holds it as a kinematic object, which the step neither integrates nor solves
// nor writes back (a district's waypoints carry such bodies for their triggers' sake).
bool PhysicsWorld::HeldStill(const Rigidbody& b) {
  using namespace RigidbodyConstraints;
  return b._isKinematic || (b._constraints & FreezeAll) == FreezeAll;
}

void PhysicsWorld::AddJoint(Joint* j) {
  j->_world = this;
  j->_slot = _joints.size();
  _joints.push_back(j);
  JointChanged(j);
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  if (j->_world != this) return;
  if (j->_constraint) _world->removeConstraint(j->_constraint.get());
  j->_constraint.reset();
  UnindexJoint(j);
  // A despawn takes a character's joints out one by one: no search of every joint.
  Joint* last = _joints.back();
  _joints[j->_slot] = last;
  last->_slot = j->_slot;
  _joints.pop_back();
  j->_world = nullptr;
  j->_queuedDirty = false;
}

void PhysicsWorld::JointChanged(Joint* j) {
  IndexJoint(j);  // the connection may be what changed
  if (j->_queuedDirty) return;
  j->_queuedDirty = true;
  _dirtyJoints.emplace_back(j);
}

btRigidBody* PhysicsWorld::BulletBody(Rigidbody* b) {
  if (!b || b->_world != this) return nullptr;
  Flush();
  return static_cast<btRigidBody*>(b->_proxy->object.get());
}

// ---------------------------------------------------------------- building

bool PhysicsWorld::EnsureShape(Collider& c, bool onBody) {
  Vec3 scale = c.transform().lossyScale();
  if (!c._shape || c._builtScale != scale) {
    c._shape = c.BuildShape(scale, onBody);
    c._builtScale = scale;
    if (!c._shape) Log::Error(c.type().name + " on '" + c.gameObject().Path() + "': no shape to collide with");
  }
  return c._shape != nullptr;
}

Rigidbody* PhysicsWorld::FindOwner(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    for (auto& comp : t->gameObject().components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb->_world == this) return rb;
    }
  }
  return nullptr;
}

void PhysicsWorld::DetachCollider(Collider* c) {
  if (c->_own) {
    PhysicsProxy& p = *c->_own;
    RemoveProxyFromWorld(p);
    std::erase(p.fixed ? _fixedColliders : _colliderProxies, &p);
    if (p.body && p.body->_proxy) std::erase(p.body->_proxy->riders, c);
    c->_own.reset();
  } else if (c->_proxy && c->_proxy->kind == PhysicsProxy::Kind::Body) {
    PhysicsProxy& bp = *c->_proxy;
    std::erase(bp.solids, c);
    // The compound still points at this collider's shape: keep the body out of the world until
    // it is rebuilt.
    RemoveProxyFromWorld(bp);
    BodyChanged(bp.body);
  }
  c->_proxy = nullptr;
  c->_attached = nullptr;
  c->_childIndex = -1;
}

void PhysicsWorld::PlaceCollider(Collider* c) {
  DetachCollider(c);
  Rigidbody* owner = FindOwner(*c);
  uint64_t ownerId = owner ? owner->instanceId() : 0;
  // Moving to another body (or to none) is leaving the world and coming back: its pairs are
  // forgotten and start afresh.
  if (c->_placed && c->_placedOwner != ownerId) c->_seq = _nextSeq++;
  c->_placed = true;
  c->_placedOwner = ownerId;
  c->_attached = owner;
  if (owner && !c->isTrigger()) {
    PhysicsProxy& bp = *owner->_proxy;
    bp.solids.push_back(c);
    c->_proxy = &bp;
    RemoveProxyFromWorld(bp);
    BodyChanged(owner);
    return;
  }
  if (!EnsureShape(*c, owner != nullptr)) {
    c->_attached = nullptr;
    return;
  }
  c->_own = std::make_unique<PhysicsProxy>();
  PhysicsProxy& p = *c->_own;
  c->_proxy = &p;
  p.collider = c;
  p.owner = &c->gameObject();
  p.trans = &c->transform();
  p.object.reset(new btCollisionObject());
  p.object->setUserPointer(&p);
  p.object->setCollisionShape(c->_shape.get());
  int flags = c->isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  btTransform world = ToBtTransform(c->ShapeToWorld());
  if (owner) {
    p.kind = PhysicsProxy::Kind::Follower;
    p.body = owner;
    // A body with a rider is posed by every query (Meets): a deferred one takes its pose now.
    if (PhysicsProxy& bp = *owner->_proxy; bp.deferred) {
      PoseBody(bp, ObjectFrame(*bp.trans), false);
      bp.stamp = bp.trans->changeStamp();
    }
    owner->_proxy->riders.push_back(c);
    btTransform bodyFrame = ObjectFrame(owner->transform()) * owner->_proxy->local;
    p.local = bodyFrame.inverse() * world;
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    p.kind = PhysicsProxy::Kind::Static;
    p.fixed = c->gameObject().isStatic();
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  }
  p.object->setCollisionFlags(flags);
  p.object->setWorldTransform(world);
  p.stamp = c->transform().changeStamp();
  (p.fixed ? _fixedColliders : _colliderProxies).push_back(&p);
  AddProxyToWorld(p);
}

void PhysicsWorld::RebuildBody(PhysicsProxy& p) {
  Rigidbody& b = *p.body;
  auto* rb = static_cast<btRigidBody*>(p.object.get());
  // A rebuild keeps a dynamic body's motion (new colliders, a new mass).
  const bool still = HeldStill(b);
  if (p.inWorld && !p.kinematic && !still) {
    b._velocity = ToGlm(rb->getLinearVelocity());
    b._angularVelocity = ToGlm(rb->getAngularVelocity());
  }
  RemoveProxyFromWorld(p);
  DropJointsOf(&b);

  std::sort(p.solids.begin(), p.solids.end(), [](Collider* x, Collider* y) { return x->_seq < y->_seq; });
  std::vector<Collider*> solids;
  for (Collider* c : p.solids) {
    if (EnsureShape(*c, true)) {
      solids.push_back(c);
    } else {
      c->_childIndex = -1;
    }
  }
  p.solids = solids;

  const btTransform objFrame = ObjectFrame(b.transform());
  const btTransform toObj = objFrame.inverse();
  std::vector<btTransform> locals;
  btVector3 com(0, 0, 0);
  float weight = 0;
  for (Collider* c : solids) {
    locals.push_back(toObj * ToBtTransform(c->ShapeToWorld()));
    Vec3 h = c->LocalHalfExtents() * glm::abs(c->transform().lossyScale());
    float w = std::max(1e-4f, h.x * h.y * h.z);
    com += locals.back().getOrigin() * w;
    weight += w;
  }
  if (weight > 0) com /= weight;
  p.local = btTransform(btQuaternion::getIdentity(), com);
  const btTransform bodyFrame = objFrame * p.local;

  btCollisionShape* shape = &_impl->empty;
  p.compound.reset();
  if (solids.size() == 1) {
    btTransform rel = p.local.inverse() * locals[0];
    if (rel.getOrigin().length2() < 1e-10f && std::abs(rel.getRotation().getW()) > 1 - 1e-7f) shape = solids[0]->_shape.get();
  }
  if (!solids.empty() && shape == &_impl->empty) {
    p.compound = std::make_unique<btCompoundShape>(solids.size() > 4);
    for (size_t i = 0; i < solids.size(); ++i) p.compound->addChildShape(p.local.inverse() * locals[i], solids[i]->_shape.get());
    shape = p.compound.get();
  }
  for (size_t i = 0; i < solids.size(); ++i) solids[i]->_childIndex = static_cast<int>(i);
  rb->setCollisionShape(shape);
  btVector3 centre;
  btScalar radius = 0;
  shape->getBoundingSphere(centre, radius);
  p.reach = (p.local * centre).length() + radius + kReachSlack;
  p.at = ToGlm(objFrame.getOrigin());
  Undefer(p);

  int flags = rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (still) {
    rb->setMassProps(0, btVector3(0, 0, 0));
    rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body left where it is falls asleep like any other, and Bullet stops refreshing
    // it; every move wakes it (SyncBodies).
    rb->forceActivationState(ACTIVE_TAG);
    rb->setDeactivationTime(0);
  } else {
    btVector3 inertia(0.1f, 0.1f, 0.1f);
    inertia *= b._mass;
    if (shape != &_impl->empty) shape->calculateLocalInertia(b._mass, inertia);
    rb->setCollisionFlags(flags);
    rb->setMassProps(b._mass, inertia);
    rb->forceActivationState(ACTIVE_TAG);
    rb->setDeactivationTime(0);
  }
  rb->updateInertiaTensor();
  rb->setCenterOfMassTransform(bodyFrame);
  rb->setInterpolationWorldTransform(bodyFrame);
  rb->setLinearVelocity(still ? btVector3(0, 0, 0) : ToBt(b._velocity));
  rb->setAngularVelocity(still ? btVector3(0, 0, 0) : ToBt(b._angularVelocity));
  rb->setInterpolationLinearVelocity(rb->getLinearVelocity());
  rb->setInterpolationAngularVelocity(rb->getAngularVelocity());
  rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
  p.kinematic = still;
  p.heldAwake = false;
  p.stamp = b.transform().changeStamp();
  ++p.serial;
  p.aabbStale = false;

  for (Collider* c : p.riders) {
    if (c->_own) c->_own->local = bodyFrame.inverse() * ToBtTransform(c->ShapeToWorld());
  }
  AddProxyToWorld(p);
  ApplyBodyParams(b);
  for (Joint* j : JointsOf(b)) JointChanged(j);
}

void PhysicsWorld::ApplyBodyParams(Rigidbody& b) {
  auto* rb = static_cast<btRigidBody*>(b._proxy->object.get());
  rb->setDamping(BulletDamping(b._drag, _fixedDt), BulletDamping(b._angularDrag, _fixedDt));
  const bool still = b._proxy->kinematic;
  bool gravity = b._useGravity && !still;
  rb->setGravity(gravity ? ToBt(_gravity) : btVector3(0, 0, 0));
  using namespace RigidbodyConstraints;
  const int k = b._constraints;
  rb->setLinearFactor(btVector3((k & FreezePositionX) ? 0 : 1, (k & FreezePositionY) ? 0 : 1, (k & FreezePositionZ) ? 0 : 1));
  rb->setAngularFactor(btVector3((k & FreezeRotationX) ? 0 : 1, (k & FreezeRotationY) ? 0 : 1, (k & FreezeRotationZ) ? 0 : 1));
  if (!still) rb->activate(true);
}

void PhysicsWorld::AddProxyToWorld(PhysicsProxy& p) {
  if (p.inWorld) return;
  ReadLayers(p);
  p.object->setUserIndex2(static_cast<int>(p.queryBits));
  p.object->setUserIndex3((p.isTrigger() ? PhysicsProxy::kQueryTrigger : 0) |
                          (p.kind == PhysicsProxy::Kind::Static ? PhysicsProxy::kQueryStatic : 0));
  int group = static_cast<int>(1u << p.layer);
  int mask = static_cast<int>(_project->CollisionMask(p.layer));
  if (p.kind == PhysicsProxy::Kind::Body) {
    if (p.solids.empty()) mask = 0;  // moves, collides with nothing; its triggers ride along
    _world->addRigidBody(static_cast<btRigidBody*>(p.object.get()), group, mask);
  } else {
    _world->addCollisionObject(p.object.get(), group, mask);
    p.object->forceActivationState(p.kind == PhysicsProxy::Kind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  }
  p.inWorld = true;
  _world->updateSingleAabb(p.object.get());
}

void PhysicsWorld::ReadLayers(PhysicsProxy& p) const {
  GameObject& owner = p.kind == PhysicsProxy::Kind::Body ? p.body->gameObject() : p.collider->gameObject();
  p.layer = owner.layer();
  if (p.kind == PhysicsProxy::Kind::Body) {
    p.queryBits = 0;
    for (const Collider* c : p.solids) p.queryBits |= 1u << (c->gameObject().layer() & 31);
  } else {
    p.queryBits = 1u << p.layer;
  }
  p.layerBits = p.queryBits | 1u << p.layer;
}

// Layers are cached on the Bullet objects (the pair filter's groups, the queries' bits) and read
// again only after some object changed its layer: then every object that may have is re-added.
void PhysicsWorld::SyncLayers() {
  const uint64_t changes = GameObject::layerChanges();
  if (changes == _layerChanges) return;
  _layerChanges = changes;
  for (auto* list : {&_bodies, &_colliderProxies}) {
    for (PhysicsProxy* p : *list) {
      if (!p->inWorld) continue;
      const int layer = p->layer;
      const uint32_t bits = p->queryBits;
      ReadLayers(*p);
      if (p->layer == layer && p->queryBits == bits) continue;
      RemoveProxyFromWorld(*p);
      AddProxyToWorld(*p);
    }
  }
}

void PhysicsWorld::RemoveProxyFromWorld(PhysicsProxy& p) {
  if (!p.inWorld) return;
  if (p.kind == PhysicsProxy::Kind::Body) {
    _world->removeRigidBody(static_cast<btRigidBody*>(p.object.get()));
  } else {
    _world->removeCollisionObject(p.object.get());
  }
  p.inWorld = false;
}

// ---------------------------------------------------------------- joints

std::vector<Joint*> PhysicsWorld::JointsOf(const Rigidbody& b) const {
  std::vector<Joint*> out;
  for (auto& comp : b.gameObject().components()) {
    auto* j = dynamic_cast<Joint*>(comp.get());
    if (j && j->_world == this) out.push_back(j);
  }
  if (auto it = _jointsByConnected.find(&b); it != _jointsByConnected.end()) {
    out.insert(out.end(), it->second.begin(), it->second.end());
  }
  return out;
}

void PhysicsWorld::IndexJoint(Joint* j) {
  Rigidbody* b = j->connectedBody();
  if (b == j->_indexedBody) return;
  // A constraint to the old body would outlive it unseen: it goes now, the rebuild makes the new.
  if (j->_constraint) {
    _world->removeConstraint(j->_constraint.get());
    j->_constraint.reset();
  }
  UnindexJoint(j);
  if (b) _jointsByConnected[b].push_back(j);
  j->_indexedBody = b;
}

void PhysicsWorld::UnindexJoint(Joint* j) {
  if (!j->_indexedBody) return;
  if (auto it = _jointsByConnected.find(j->_indexedBody); it != _jointsByConnected.end()) {
    std::erase(it->second, j);
    if (it->second.empty()) _jointsByConnected.erase(it);
  }
  j->_indexedBody = nullptr;
}

void PhysicsWorld::DropJointsOf(Rigidbody* b) {
  auto* rb = b->_proxy ? static_cast<btRigidBody*>(b->_proxy->object.get()) : nullptr;
  if (!rb) return;
  for (Joint* j : JointsOf(*b)) {
    btTypedConstraint* c = j->_constraint.get();
    if (!c || (&c->getRigidBodyA() != rb && &c->getRigidBodyB() != rb)) continue;
    _world->removeConstraint(c);
    j->_constraint.reset();
    JointChanged(j);
  }
}

void PhysicsWorld::RebuildJoint(Joint* j) {
  if (j->_constraint) {
    _world->removeConstraint(j->_constraint.get());
    j->_constraint.reset();
  }
  Rigidbody* a = j->GetComponent<Rigidbody>();
  if (!a) {
    Log::Error(j->type().name + " on '" + j->gameObject().Path() + "' needs a Rigidbody on the same object");
    return;
  }
  Rigidbody* b = j->connectedBody();
  if (!b || b == a || a->_world != this || b->_world != this) return;  // no constraint
  auto* ra = static_cast<btRigidBody*>(a->_proxy->object.get());
  auto* rbB = static_cast<btRigidBody*>(b->_proxy->object.get());
  if (!a->_proxy->inWorld || !b->_proxy->inWorld) return;
  const btTransform& wa = ra->getWorldTransform();
  const btTransform& wb = rbB->getWorldTransform();
  Vec3 anchorWorld = a->transform().TransformPoint(j->anchor());
  Vec3 axis = glm::normalize(j->LocalAxis());
  btVector3 xAxis(1, 0, 0), jointAxis = ToBt(axis);
  btQuaternion turn = shortestArcQuatNormalize2(xAxis, jointAxis);
  btTransform frameA(turn, wa.inverse() * ToBt(anchorWorld));
  // Frame A's basis is in the object's axes; the body frame shares the object's rotation.
  btTransform frameB = wb.inverse() * wa * frameA;
  j->_constraint = j->MakeConstraint(*ra, *rbB, frameA, frameB);
  _world->addConstraint(j->_constraint.get(), true);
  // Jointed bodies (a ragdoll's bones) keep a small tremor at rest that the solver never damps
  // out: they may fall asleep at a looser threshold than free bodies, or they never would.
  for (btRigidBody* body : {ra, rbB}) {
    if (!body->isStaticOrKinematicObject()) body->setSleepingThresholds(kJointedSleepLinear, kJointedSleepAngular);
    body->activate(true);
  }
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Flush() {
  while (!_dirtyColliders.empty() || !_dirtyBodies.empty()) {
    auto colliders = std::move(_dirtyColliders);
    _dirtyColliders.clear();
    for (auto& r : colliders) {
      Collider* c = r.get();
      if (!c || c->_world != this || !c->_queuedDirty) continue;
      c->_queuedDirty = false;
      PlaceCollider(c);
    }
    auto bodies = std::move(_dirtyBodies);
    _dirtyBodies.clear();
    for (auto& r : bodies) {
      Rigidbody* b = r.get();
      if (!b || b->_world != this || !b->_queuedDirty) continue;
      b->_queuedDirty = false;
      RebuildBody(*b->_proxy);
    }
  }
}

// Brings the bodies on `layers` to their transforms (or pending moves). A body whose transform
// did not change costs one stamp compare, and none when no transform has changed since the last
// pass over these layers (`unmoved`). In a step, Bullet refreshes the bounds of awake bodies
// itself, so only sleeping ones that moved are refreshed here; between steps every moved body is.
// The walk reads each body's proxy, transform and Bullet body, which lie apart in memory: they
// are fetched a few bodies ahead, so that the walk does not wait on each in turn.
void PhysicsWorld::SyncBodies(uint32_t layers, bool step, bool unmoved, const Reach* reach) {
  if (step) _writeBack.clear();
  // The deferred first: the walk passes them by, and with `unmoved` would not see them moved.
  if (!_deferred.empty()) SyncDeferred(layers, step, reach);
  const size_t n = _bodies.size();
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n) __builtin_prefetch(_bodies[i + 2 * kAhead]);
    if (!unmoved && i + kAhead < n) {
      const PhysicsProxy* next = _bodies[i + kAhead];
      next->trans->PrefetchPose();
      __builtin_prefetch(&next->object->getWorldTransform());
      __builtin_prefetch(&next->local);
    }
    PhysicsProxy* p = _bodies[i];
    if (!p->inWorld) {
      if (step && p->pending) ClearPending(*p->body, *p);
      continue;
    }
    if (!(p->layerBits & layers) || p->deferred) continue;
    auto* rb = static_cast<btRigidBody*>(p->object.get());
    Transform& t = *p->trans;
    Rigidbody* asked = step && p->pending ? p->body : nullptr;  // only then is it read at all
    const bool move = asked && (asked->_hasMovePosition || asked->_hasMoveRotation);
    if (move) {
      PoseBody(*p, btTransform(ToBt(asked->rotation()), ToBt(asked->position())), step);
      p->moved = true;
    } else if (!unmoved && t.changeStamp() != p->stamp) {
      if (reach && !Meets(*p, t.position(), *reach)) {
        Defer(*p);
        continue;
      }
      PoseBody(*p, ObjectFrame(t), step);
      p->stamp = t.changeStamp();
    } else if (p->aabbStale) {
      if (!(step && (p->heldAwake || rb->isActive()))) _world->updateSingleAabb(rb);
      p->aabbStale = false;
    }
    if (!step) continue;
    // Left where it is for a whole step, it may fall asleep again (and Bullet stop refreshing it).
    if (p->heldAwake && !p->movedSinceStep) {
      rb->forceActivationState(ACTIVE_TAG);
      rb->setDeactivationTime(0);
      p->heldAwake = false;
    }
    p->movedSinceStep = false;
    if (!p->kinematic || move) _writeBack.push_back(p);
    if (asked && !p->kinematic) ApplyForces(*asked, *rb);
    if (asked && !move) ClearPending(*asked, *p);
  }
}

// Sets a body's Bullet pose from its object's frame `objectFrame`, and its bounds unless the step
// refreshes them itself.
void PhysicsWorld::PoseBody(PhysicsProxy& p, const btTransform& objectFrame, bool step) {
  auto* rb = static_cast<btRigidBody*>(p.object.get());
  const btTransform frame = objectFrame * p.local;
  if (p.kinematic) {
    rb->setWorldTransform(frame);
    // A kinematic body that keeps moving is kept awake, as Bullet advises for bodies moved by
    // hand: the step then neither tests it for sleep nor has it woken at every move.
    if (!p.heldAwake) {
      rb->forceActivationState(DISABLE_DEACTIVATION);
      p.heldAwake = true;
    }
  } else {
    rb->setCenterOfMassTransform(frame);
    rb->activate(true);
  }
  p.at = ToGlm(objectFrame.getOrigin());
  p.movedSinceStep = true;
  ++p.serial;
  Undefer(p);
  // In a step, Bullet refreshes the bounds of awake bodies itself.
  if (!(step && (p.heldAwake || rb->isActive()))) _world->updateSingleAabb(rb);
  p.aabbStale = false;
}

// A query brings up to date only the bodies it could meet: a kinematic body (without triggers
// riding on it) whose old pose and new transform both lie out of the query's reach waits, at its
// old pose, for the step or for a query that reaches it. A frame's hero ray then costs a glance
// at each moved walker, not a re-insertion of every one into the broad phase before the step
// re-inserts them all again.
bool PhysicsWorld::Meets(const PhysicsProxy& p, const Vec3& now, const Reach& reach) {
  if (!p.kinematic || !p.riders.empty()) return true;
  const Vec3 r(p.reach);
  // Written so that a reach that is not a number meets everything.
  auto near = [&](const Vec3& c) {
    return !glm::any(glm::lessThan(c, reach.lo - r)) && !glm::any(glm::greaterThan(c, reach.hi + r));
  };
  return near(now) || near(p.at);
}

void PhysicsWorld::Defer(PhysicsProxy& p) {
  if (p.deferred) return;
  p.deferred = true;
  p.deferredSlot = static_cast<uint32_t>(_deferred.size());
  _deferred.push_back(&p);
}

void PhysicsWorld::Undefer(PhysicsProxy& p) {
  if (!p.deferred) return;
  PhysicsProxy* last = _deferred.back();
  _deferred[p.deferredSlot] = last;
  last->deferredSlot = p.deferredSlot;
  _deferred.pop_back();
  p.deferred = false;
}

// The deferred bodies on `layers` that `reach` meets (all of them without a reach) to their
// transforms. Walked from the back, so that taking one out moves only one already seen.
void PhysicsWorld::SyncDeferred(uint32_t layers, bool step, const Reach* reach) {
  for (size_t i = _deferred.size(); i-- > 0;) {
    PhysicsProxy& p = *_deferred[i];
    if (!(p.layerBits & layers)) continue;
    if (!p.inWorld) {  // its rebuild poses it
      Undefer(p);
      continue;
    }
    Transform& t = *p.trans;
    if (reach && !Meets(p, t.position(), *reach)) continue;
    PoseBody(p, ObjectFrame(t), step);
    p.stamp = t.changeStamp();
  }
}

void PhysicsWorld::ApplyForces(Rigidbody& b, btRigidBody& rb) {
  if (b._force != Vec3(0) || b._torque != Vec3(0)) {
    rb.applyCentralForce(ToBt(b._force));
    rb.applyTorque(ToBt(b._torque));
    rb.activate(true);
  }
  if (b._impulse != Vec3(0) || b._angularImpulse != Vec3(0)) {
    rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(b._impulse) * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(b._angularImpulse) * rb.getAngularFactor());
    rb.activate(true);
  }
}

// Forces left on a kinematic body or one out of the world are dropped, as are moves it made.
void PhysicsWorld::ClearPending(Rigidbody& b, PhysicsProxy& p) {
  b._force = b._torque = b._impulse = b._angularImpulse = Vec3(0);
  b._hasMovePosition = b._hasMoveRotation = false;
  p.pending = false;
}

// A static collider to its transform; false when it must be rebuilt at a new scale.
bool PhysicsWorld::SyncStatic(PhysicsProxy& p) {
  Collider& c = *p.collider;
  const Transform& t = *p.trans;
  if (t.changeStamp() == p.stamp) return true;
  p.stamp = t.changeStamp();
  if (t.lossyScale() != c._builtScale) return false;
  p.object->setWorldTransform(ToBtTransform(c.ShapeToWorld()));
  _world->updateSingleAabb(p.object.get());
  return true;
}

void PhysicsWorld::SyncColliderProxies(uint32_t layers, bool step, bool unmoved) {
  _rescaled.clear();
  for (PhysicsProxy* p : _colliderProxies) {
    if (!(p->layerBits & layers)) continue;
    Collider& c = *p->collider;
    if (p->kind == PhysicsProxy::Kind::Static) {
      if (!unmoved && !SyncStatic(*p)) _rescaled.push_back(&c);
      continue;
    }
    PhysicsProxy& bp = *p->body->_proxy;
    const uint64_t stamp = unmoved ? p->stamp : p->trans->changeStamp();
    if (stamp == p->stamp && p->bodySerial == bp.serial) continue;
    if (stamp != p->stamp) {
      // A trigger may move under its body (a fist on an animated hand under a body that follows
      // the character's root): it keeps the pose relative to the body that the transforms give.
      const btTransform bodyFrame = ObjectFrame(*bp.trans) * bp.local;
      p->local = bodyFrame.inverse() * ToBtTransform(c.ShapeToWorld());
      p->stamp = stamp;
    }
    p->bodySerial = bp.serial;
    p->object->setWorldTransform(bp.object->getWorldTransform() * p->local);
    // Riders never sleep, so the step refreshes their bounds itself.
    if (!step) _world->updateSingleAabb(p->object.get());
  }
  for (Collider* c : _rescaled) PlaceCollider(c);
}

// Only the bodies the step could move: dynamic ones, and kinematic ones that were moved to a
// target (their transforms follow it now). Parents come before children.
void PhysicsWorld::WriteBack() {
  for (PhysicsProxy* p : _writeBack) {
    Rigidbody& b = *p->body;
    Transform& t = *p->trans;
    if (!p->kinematic) {
      auto* rb = static_cast<btRigidBody*>(p->object.get());
      // Also rewrite sleeping bodies that a parent's write-back just carried along.
      if (rb->isActive() || t.changeStamp() != p->stamp) {
        btTransform f = rb->getWorldTransform() * p->local.inverse();
        t.SetPositionAndRotation(ToGlm(f.getOrigin()), ToGlm(f.getRotation()));
        p->stamp = t.changeStamp();
        ++p->serial;
        p->aabbStale = true;  // the step moved it after refreshing its bounds
      }
    } else {
      t.SetPositionAndRotation(b.position(), b.rotation());
      p->stamp = t.changeStamp();
    }
    if (p->moved) ClearPending(b, *p);
    p->moved = false;
  }
  _writeBack.clear();
}

void PhysicsWorld::FixedStep(float dt) {
  _fixedDt = dt;
  _warmPending = false;  // the step searches the pairs itself
  Flush();
  SyncLayers();
  const bool unmoved = PosesReadSince(kAllLayers);
  SyncBodies(kAllLayers, true, unmoved);
  SyncColliderProxies(kAllLayers, true, unmoved);
  MarkPosesRead(kAllLayers);
  RebuildDirtyJoints();
  _world->stepSimulation(dt, 0, dt);
  ++_steps;
  WriteBack();
  GatherContacts();
  Dispatch();
}

// A scene's first step would meet every body, joint and overlap of the scene at once: each body
// brought to its transform, each joint built, a contact algorithm and manifold made for each
// pair. At the end of the frame that loads the scene, where the poses are the ones that step
// will see, that work is done ahead; the step then finds it done.
void PhysicsWorld::SceneLoaded() { _warmPending = true; }

void PhysicsWorld::Render() {
  if (_warmPending) WarmPairs();
}

void PhysicsWorld::WarmPairs() {
  _warmPending = false;
  Flush();
  SyncLayers();
  SyncBodies(kAllLayers, false, false);
  SyncColliderProxies(kAllLayers, false, false);
  MarkPosesRead(kAllLayers);
  RebuildDirtyJoints();
  _world->performDiscreteCollisionDetection();
  // Bullet's broadphase moves bodies that keep still into its tree of fixed ones at its second
  // pass after they came (the city, at first); that pass too belongs to the load.
  _world->computeOverlappingPairs();
  // Bullet fits a body's broadphase box loosely only once it has moved, so the first step would
  // take every moving body out of its tight box and search its pairs again. Loosened here, by a
  // margin that differs a little from body to body, the first moves stay inside and the boxes
  // are outgrown over several steps, not all in one.
  const btCollisionObjectArray& objects = _world->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (!o->isActive() || !o->getBroadphaseHandle()) continue;
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    const btVector3 loose(btScalar(0.06 + 0.02 * (i % 5)), btScalar(0.06 + 0.02 * (i % 5)), btScalar(0.06 + 0.02 * (i % 5)));
    _impl->broadphase.setAabb(o->getBroadphaseHandle(), lo - loose, hi + loose, _world->getDispatcher());
  }
}

// Joints last: they lock the relative pose the bodies have right now.
void PhysicsWorld::RebuildDirtyJoints() {
  auto joints = std::move(_dirtyJoints);
  _dirtyJoints.clear();
  for (auto& r : joints) {
    Joint* j = r.get();
    if (!j || j->_world != this || !j->_queuedDirty) continue;
    j->_queuedDirty = false;
    RebuildJoint(j);
  }
}

void PhysicsWorld::SyncTransforms() {
  Flush();
  SyncLayers();
  SyncBodies(kAllLayers, false, false);
  SyncColliderProxies(kAllLayers, false, false);
  MarkPosesRead(kAllLayers);
  _rescaled.clear();
  for (PhysicsProxy* p : _fixedColliders) {
    if (!SyncStatic(*p)) _rescaled.push_back(p->collider);
  }
  for (Collider* c : _rescaled) PlaceCollider(c);
  Engine* e = Engine::TryCurrent();
  _syncedFrame = e ? e->frameCount() : 0;
  _syncedStep = _steps;
  _syncedLayers = kAllLayers;
}

// The first query of a frame or step that asks for a layer brings that layer up to date; the
// rest of the world waits for a query that can hit it, or for the step. Within a layer, moved
// kinematic bodies out of the query's `reach` wait too (SyncBodies), for the first that reaches
// them; after a few queries in a frame, the next brings every one up to date.
// A query that ignores bodies brings only the static colliders of its layers up to date.
void PhysicsWorld::SyncForQuery(uint32_t layers, QueryBodies bodies, const Reach* reach) {
  Flush();
  SyncLayers();
  Engine* e = Engine::TryCurrent();
  const uint64_t frame = e ? e->frameCount() : 0;
  if (frame != _syncedFrame || _steps != _syncedStep) {
    _syncedFrame = frame;
    _syncedStep = _steps;
    _syncedLayers = 0;
    _syncedStaticLayers = 0;
    _reachQueries = 0;
  }
  if (bodies == QueryBodies::Ignore) {
    const uint32_t need = layers & ~(_syncedLayers | _syncedStaticLayers);
    if (!need) return;
    _rescaled.clear();
    for (PhysicsProxy* p : _colliderProxies) {
      if (p->kind == PhysicsProxy::Kind::Static && (p->layerBits & need) && !SyncStatic(*p)) {
        _rescaled.push_back(p->collider);
      }
    }
    for (Collider* c : _rescaled) PlaceCollider(c);
    _syncedStaticLayers |= need;
    return;
  }
  if (reach && ++_reachQueries > kReachQueries) reach = nullptr;
  const uint32_t need = layers & ~_syncedLayers;
  // Bodies deferred on the layers already brought up to date (the walk sees those on the others).
  if (!_deferred.empty() && (layers & ~need)) SyncDeferred(layers & ~need, false, reach);
  if (!need) return;
  const bool unmoved = PosesReadSince(need);
  SyncBodies(need, false, unmoved, reach);
  SyncColliderProxies(need, false, unmoved);
  MarkPosesRead(need);
  _syncedLayers |= need;
}

// Whether the poses of every transform followed on `layers` were read by a pass since the last
// change of any transform: then a pass over them need not read them again.
bool PhysicsWorld::PosesReadSince(uint32_t layers) const {
  return Transform::latestStamp() == _posesReadAt && (layers & ~_posesReadLayers) == 0;
}

void PhysicsWorld::MarkPosesRead(uint32_t layers) {
  const uint64_t now = Transform::latestStamp();
  if (now != _posesReadAt) _posesReadLayers = 0;
  _posesReadAt = now;
  _posesReadLayers |= layers;
}

// ---------------------------------------------------------------- debug drawing

void PhysicsWorld::AfterUpdate(float) {
  // What this frame's Starts and Updates added (a district's people) is built now, so the frame
  // that spawns pays for it, not the next physics step on top of its own work.
  Flush();
  if (!_debugDraw) return;
  DebugLines& lines = DebugLines::Get();
  if (!lines.enabled()) return;
  std::vector<DebugLine>& out = lines.Channel("physics");
  out.clear();
  _impl->drawer.out = &out;
  for (int i = 0; i < _world->getNumCollisionObjects(); ++i) {
    btCollisionObject* o = _world->getCollisionObjectArray()[i];
    PhysicsProxy* p = PhysicsProxy::Of(o);
    if (!p) continue;
    btVector3 color(0.6f, 0.6f, 0.6f);  // static: grey
    if (p->isTrigger()) {
      color = btVector3(1, 0.85f, 0.1f);
    } else if (p->kind == PhysicsProxy::Kind::Body) {
      color = p->body->isKinematic() ? btVector3(0.3f, 0.5f, 1) : (o->isActive() ? btVector3(0.2f, 1, 0.3f) : btVector3(0.1f, 0.5f, 0.15f));
    }
    _world->debugDrawObject(o->getWorldTransform(), o->getCollisionShape(), color);
  }
  for (int i = 0; i < _world->getNumConstraints(); ++i) _world->debugDrawConstraint(_world->getConstraint(i));
  _impl->drawer.out = nullptr;
}

}  // namespace vigil
