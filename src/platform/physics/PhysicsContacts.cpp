// Contact notices of PhysicsWorld: which collider pairs touch after a step, what changed since
// the step before, and telling the components.
#include <algorithm>
#include <cassert>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace vigil {
namespace {

// Manifold points a little apart still count as touching for solids (the solver keeps resting
// bodies at about this distance); triggers need a real overlap.
constexpr float kTouchSlop = 0.01f;

void AddPair(std::vector<ContactPair>& out, Collider* x, Collider* y, bool trigger, const btPersistentManifold* m) {
  if (!x || !y || x == y || !x->isActiveAndEnabled() || !y->isActiveAndEnabled()) return;
  ContactPair p;
  p.a = x;
  p.b = y;
  p.trigger = trigger;
  p.manifold = m;
  out.push_back(p);
}

Vec3 BodyVelocity(const Collider* c) {
  Rigidbody* rb = c->attachedRigidbody();
  return rb ? rb->velocity() : Vec3(0);
}

}  // namespace

void PhysicsWorld::GatherContacts() {
  auto& cur = _impl->current;
  cur.clear();
  btDispatcher& d = _impl->dispatcher;
  const int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const int k = m->getNumContacts();
    if (k == 0) continue;
    PhysicsProxy* p0 = PhysicsProxy::Of(m->getBody0());
    PhysicsProxy* p1 = PhysicsProxy::Of(m->getBody1());
    if (!p0 || !p1) continue;
    const bool trigger = p0->isTrigger() || p1->isTrigger();
    const float slop = trigger ? 0.f : kTouchSlop;
    const bool single0 = p0->kind != PhysicsProxy::Kind::Body || p0->solids.size() == 1;
    const bool single1 = p1->kind != PhysicsProxy::Kind::Body || p1->solids.size() == 1;
    size_t before = cur.size();
    for (int j = 0; j < k; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > slop) continue;
      Collider* c0 = p0->ColliderAt(single0 ? 0 : pt.m_index0);
      Collider* c1 = p1->ColliderAt(single1 ? 0 : pt.m_index1);
      if (cur.size() > before && cur.back().a == c0 && cur.back().b == c1) continue;
      AddPair(cur, c0, c1, trigger, m);
      if (single0 && single1) break;
    }
    // A trigger pair overlaps when this step's test says so. A point Bullet keeps from an earlier
    // step can outlive the overlap (one made as a body came in stays "inside" as it passes
    // through and out along the same line) for as long as the pair's bounds still meet, and a
    // moving body's bounds reach ahead of it: the trigger's points are made afresh each step.
    if (trigger) const_cast<btPersistentManifold*>(m)->clearManifold();
  }
  // Key each pair by registration order; a sits on the manifold's first object until swapped.
  for (ContactPair& p : cur) {
    p.aIsBody0 = true;
    if (p.a->_seq > p.b->_seq) {
      std::swap(p.a, p.b);
      p.aIsBody0 = false;
    }
    p.lo = p.a->_seq;
    p.hi = p.b->_seq;
  }
  std::sort(cur.begin(), cur.end());
  cur.erase(std::unique(cur.begin(), cur.end(), [](const ContactPair& x, const ContactPair& y) { return x.SameKey(y); }),
            cur.end());

  // Walk the old and new sorted lists together: exits, then entries, each in key order.
  auto& known = _impl->known;
  auto& notices = _impl->notices;
  notices.clear();
  std::vector<ContactNotice> entries;
  auto alive = [this](const Ref<Collider>& r, uint32_t seq) {
    Collider* c = r.get();
    return c && c->_world == this && c->_seq == seq;
  };
  auto exitOf = [&](const KnownPair& k) {
    if (!k.trigger || !alive(k.a, k.lo) || !alive(k.b, k.hi)) return;  // vanished: forgotten
    ContactNotice e;
    e.kind = ContactNotice::Kind::TriggerExit;
    e.a = k.a;
    e.b = k.b;
    e.seqA = k.lo;
    e.seqB = k.hi;
    notices.push_back(std::move(e));
  };
  auto entryOf = [&](const ContactPair& p) {
    ContactNotice e;
    e.kind = p.trigger ? ContactNotice::Kind::TriggerEnter : ContactNotice::Kind::CollisionEnter;
    e.a = Ref<Collider>(p.a);
    e.b = Ref<Collider>(p.b);
    e.seqA = p.lo;
    e.seqB = p.hi;
    if (!p.trigger) {
      PhysicsProxy* pa = p.a->_proxy;
      const float sign = p.aIsBody0 ? 1.f : -1.f;
      for (int j = 0; j < p.manifold->getNumContacts(); ++j) {
        const btManifoldPoint& pt = p.manifold->getContactPoint(j);
        if (pt.getDistance() > kTouchSlop) continue;
        int ia = p.aIsBody0 ? pt.m_index0 : pt.m_index1;
        if (pa && pa->kind == PhysicsProxy::Kind::Body && pa->solids.size() > 1 && pa->ColliderAt(ia) != p.a) continue;
        ContactPoint cp;
        cp.point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        cp.normal = ToGlm(pt.m_normalWorldOnB) * sign;
        cp.separation = pt.getDistance();
        cp.thisCollider = p.a;
        cp.otherCollider = p.b;
        e.contacts.push_back(cp);
      }
      e.velocityA = BodyVelocity(p.a);
      e.velocityB = BodyVelocity(p.b);
    }
    entries.push_back(std::move(e));
  };
  size_t i = 0, j = 0;
  while (i < known.size() || j < cur.size()) {
    if (j == cur.size() || (i < known.size() && (known[i].lo < cur[j].lo || (known[i].lo == cur[j].lo && known[i].hi < cur[j].hi)))) {
      exitOf(known[i++]);
    } else if (i == known.size() || !(known[i].lo == cur[j].lo && known[i].hi == cur[j].hi)) {
      entryOf(cur[j++]);
    } else {
      if (known[i].trigger != cur[j].trigger) {  // a collider turned trigger or solid
        exitOf(known[i]);
        entryOf(cur[j]);
      }
      ++i;
      ++j;
    }
  }
  for (auto& e : entries) notices.push_back(std::move(e));
  known.clear();
  known.reserve(cur.size());
  for (const ContactPair& p : cur) known.push_back({p.lo, p.hi, Ref<Collider>(p.a), Ref<Collider>(p.b), p.trigger});
}

namespace {

// Calls `fn` on every live component that handles notices of `kind` (Component::HearsContact)
// of the collider's object, then of its body's object when the collider sits below the body.
// Components may be added or objects switched off meanwhile.
template <class F>
void Tell(Collider& c, int kind, F&& fn) {
  Ref<GameObject> objects[2] = {Ref<GameObject>(&c.gameObject()), {}};
  if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) {
    objects[1] = Ref<GameObject>(&rb->gameObject());
  }
  for (auto& ref : objects) {
    for (size_t i = 0;; ++i) {
      GameObject* go = ref.get();
      if (!go || i >= go->components().size()) break;
      Component* comp = go->components()[i].get();
      if (comp->isActiveAndEnabled() && comp->HearsContact(kind)) fn(*comp);
    }
  }
}

Collision Describe(Collider& self, Collider& other, const ContactNotice& n, bool selfIsA) {
  Collision col;
  col.collider = &other;
  col.rigidbody = other.attachedRigidbody();
  col.gameObject = &other.gameObject();
  col.transform = &other.transform();
  col.relativeVelocity = selfIsA ? n.velocityB - n.velocityA : n.velocityA - n.velocityB;
  col.contacts = n.contacts;
  for (ContactPoint& cp : col.contacts) {
    cp.thisCollider = &self;
    cp.otherCollider = &other;
    if (!selfIsA) cp.normal = -cp.normal;
  }
  return col;
}

}  // namespace

void PhysicsWorld::Dispatch() {
  auto& notices = _impl->notices;
  if (notices.empty()) return;
  std::vector<ContactNotice> batch = std::move(notices);
  notices.clear();
  auto live = [this](const Ref<Collider>& r, uint32_t seq) -> Collider* {
    Collider* c = r.get();
    return c && c->_world == this && c->_seq == seq ? c : nullptr;
  };
  for (const ContactNotice& n : batch) {
    for (int side = 0; side < 2; ++side) {
      // Looked up again before each side: the first side's handlers may have removed either.
      Collider* a = live(n.a, n.seqA);
      Collider* b = live(n.b, n.seqB);
      if (!a || !b) break;
      Collider& self = side == 0 ? *a : *b;
      Collider& other = side == 0 ? *b : *a;
      switch (n.kind) {
        case ContactNotice::Kind::TriggerEnter: Tell(self, 0, [&](Component& r) { r.OnTriggerEnter(other); }); break;
        case ContactNotice::Kind::TriggerExit: Tell(self, 1, [&](Component& r) { r.OnTriggerExit(other); }); break;
        case ContactNotice::Kind::CollisionEnter: {
          Collision col = Describe(self, other, n, side == 0);
          Tell(self, 2, [&](Component& r) { r.OnCollisionEnter(col); });
          break;
        }
      }
    }
  }
}

namespace {

// What overlaps one trigger now, by the pair filter the step uses and the same test as its
// contact list (a real overlap), in registration order.
struct TriggerOverlapCollector final : btCollisionWorld::ContactResultCallback {
  btCollisionObject* self = nullptr;
  const btOverlapFilterCallback* pairFilter = nullptr;
  std::vector<Collider*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return pairFilter->needBroadphaseCollision(self->getBroadphaseHandle(), proxy);
  }

  btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (pt.getDistance() > 0) return 0;
    const bool selfIs0 = w0->getCollisionObject() == self;
    PhysicsProxy* p = PhysicsProxy::Of(selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject());
    if (!p) return 0;
    const bool single = p->kind != PhysicsProxy::Kind::Body || p->solids.size() == 1;
    Collider* c = p->ColliderAt(single ? 0 : (selfIs0 ? index1 : index0));
    if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

}  // namespace

void PhysicsWorld::ReportTriggerEntries(Collider& trigger) {
  assert(trigger.isTrigger() && "ReportTriggerEntries wants a trigger collider");
  Flush();
  PhysicsProxy* self = trigger._proxy;
  if (trigger._world != this || !self || !self->isTrigger() || !self->inWorld || !trigger.isActiveAndEnabled()) return;
  // Bring up to date the trigger and every layer it can meet, as a query would.
  SyncForQuery((1u << self->layer) | _project->CollisionMask(self->layer));
  TriggerOverlapCollector cb;
  cb.self = self->object.get();
  cb.pairFilter = &_impl->filter;
  _world->contactTest(self->object.get(), cb);
  std::sort(cb.found.begin(), cb.found.end(), [](Collider* x, Collider* y) { return x->_seq < y->_seq; });

  auto& known = _impl->known;
  auto& notices = _impl->notices;
  for (Collider* other : cb.found) {
    if (other == &trigger || !other->isActiveAndEnabled()) continue;
    Collider* a = &trigger;
    Collider* b = other;
    if (a->_seq > b->_seq) std::swap(a, b);
    KnownPair k{a->_seq, b->_seq, Ref<Collider>(a), Ref<Collider>(b), true};
    auto at = std::lower_bound(known.begin(), known.end(), k, [](const KnownPair& x, const KnownPair& y) {
      return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
    });
    if (at != known.end() && at->lo == k.lo && at->hi == k.hi) continue;  // touching already
    ContactNotice e;
    e.kind = ContactNotice::Kind::TriggerEnter;
    e.a = k.a;
    e.b = k.b;
    e.seqA = k.lo;
    e.seqB = k.hi;
    known.insert(at, std::move(k));
    notices.push_back(std::move(e));
  }
  Dispatch();
}

}  // namespace vigil
