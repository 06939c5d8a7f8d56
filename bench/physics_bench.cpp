// Physics binding cost: the engine's physics step, rays and sweeps, each against bare Bullet
// doing the same work in the same run (a copy of the binding's world: same shapes, bodies,
// joints). Every case — the step, rays, sweeps and the game's own load: kinematic walkers moved
// from their transforms, with and without a query after the moves, and characters spawned into a
// crowd — runs the two sides in short alternating rounds after a warm-up, times each update in
// the thread's processor time and prints the medians, their ratio and the goal. Never fails on a
// time.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <time.h>

#include "game/GameTypes.h"
#include "platform/Systems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Broadphase.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace vigil;

namespace {

// Bullet's own default filter groups keep static and kinematic objects from pairing with each
// other; copied objects keep the binding's layer groups, so this rule is stated once here.
struct NoFixedPairs final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return !a || !b || !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
  }
};

// An independent Bullet world holding copies of every object and cone-twist joint of `src`, on
// the binding's broad phase (Bullet's tree, with moving kinematic bounds stretched ahead), so that
// the two sides differ only by the binding.
struct BareWorld {
  NoFixedPairs filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  Broadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  std::vector<btTransform> poses;
  std::vector<std::pair<const btRigidBody*, btRigidBody*>> map;  // the binding's body -> its copy

  explicit BareWorld(btDiscreteDynamicsWorld& src) {
    world.setGravity(src.getGravity());
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    for (int i = 0; i < src.getNumCollisionObjects(); ++i) {
      btCollisionObject* o = src.getCollisionObjectArray()[i];
      const auto* proxy = o->getBroadphaseHandle();
      if (auto* rb = btRigidBody::upcast(o)) {
        btScalar mass = rb->getInvMass() > 0 ? 1 / rb->getInvMass() : 0;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rb->getCollisionShape(), inertia);
        info.m_startWorldTransform = rb->getWorldTransform();
        info.m_linearDamping = rb->getLinearDamping();
        info.m_angularDamping = rb->getAngularDamping();
        auto copy = std::make_unique<btRigidBody>(info);
        copy->setCollisionFlags(rb->getCollisionFlags());
        // Bullet's advice for bodies moved by hand: never let them sleep.
        if (rb->isKinematicObject()) copy->setActivationState(DISABLE_DEACTIVATION);
        copy->setSleepingThresholds(rb->getLinearSleepingThreshold(), rb->getAngularSleepingThreshold());
        world.addRigidBody(copy.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        map.emplace_back(rb, copy.get());
        objects.push_back(std::move(copy));
      } else {
        auto copy = std::make_unique<btCollisionObject>();
        copy->setCollisionShape(o->getCollisionShape());
        copy->setWorldTransform(o->getWorldTransform());
        copy->setCollisionFlags(o->getCollisionFlags());
        world.addCollisionObject(copy.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        objects.push_back(std::move(copy));
      }
    }
    auto find = [&](const btRigidBody* b) -> btRigidBody* {
      for (auto& [from, to] : map) {
        if (from == b) return to;
      }
      return nullptr;
    };
    for (int i = 0; i < src.getNumConstraints(); ++i) {
      auto* c = dynamic_cast<btConeTwistConstraint*>(src.getConstraint(i));
      if (!c) continue;
      auto j = std::make_unique<btConeTwistConstraint>(*find(&c->getRigidBodyA()), *find(&c->getRigidBodyB()),
                                                       c->getAFrame(), c->getBFrame());
      j->setLimit(c->getSwingSpan1(), c->getSwingSpan2(), c->getTwistSpan());
      world.addConstraint(j.get(), true);
      joints.push_back(std::move(j));
    }
    poses.resize(objects.size());
  }
  btRigidBody* Copy(const btRigidBody* b) const {
    for (auto& [from, to] : map) {
      if (from == b) return to;
    }
    return nullptr;
  }
  ~BareWorld() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  // What the binding does besides stepping: read back poses, look at the contacts.
  void Step(float dt) {
    world.stepSimulation(dt, 0, dt);
    for (size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->isActive()) poses[i] = objects[i]->getWorldTransform();
    }
    int touching = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) touching += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
    if (touching < 0) std::puts("");
  }
};

std::string Floor() {
  return R"({"name":"Floor","transform":{"position":[0,-0.5,0]},"components":[{"type":"BoxCollider","size":[200,1,200]}]})";
}

std::string Boxes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    char buf[256];
    // A loose pile: columns of boxes dropped from staggered heights, so the step has contacts.
    std::snprintf(buf, sizeof buf,
                  R"(,{"name":"Box%d","transform":{"position":[%g,%g,%g],"rotation":[0,%d,0]},"components":[{"type":"Rigidbody"},{"type":"BoxCollider"}]})",
                  i, (i % 10) * 1.3f - 6, 1 + (i / 100) * 1.2f + (i % 3) * 0.3f, ((i / 10) % 10) * 1.3f - 6, i * 17 % 90);
    s += buf;
  }
  return s;
}

std::string Ragdolls(int n) {
  std::string s;
  for (int r = 0; r < n; ++r) {
    char buf[8192];
    // Pelvis, spine, head, two arms of two bones, two legs of two bones: 11 bodies, 10 joints.
    std::snprintf(buf, sizeof buf, R"(,{"name":"Rag%d","transform":{"position":[%d,2,0]},
      "components":[{"type":"Rigidbody","mass":10},{"type":"CapsuleCollider","radius":0.15,"height":0.4}],
      "children":[
       {"name":"Spine","transform":{"position":[0,0.4,0]},"components":[{"type":"Rigidbody","mass":8},{"type":"CapsuleCollider","radius":0.15,"height":0.5,"center":[0,0.25,0]},{"type":"ConeTwistJoint","connectedBody":{"ref":"Rag%d"},"axis":[0,1,0]}],
        "children":[
         {"name":"Head","transform":{"position":[0,0.6,0]},"components":[{"type":"Rigidbody","mass":4},{"type":"SphereCollider","radius":0.12,"center":[0,0.12,0]},{"type":"ConeTwistJoint","connectedBody":{"ref":"Rag%d/Spine"},"axis":[0,1,0]}]},
         {"name":"ArmL","transform":{"position":[-0.2,0.5,0]},"components":[{"type":"Rigidbody","mass":2},{"type":"CapsuleCollider","radius":0.06,"height":0.3,"direction":0,"center":[-0.15,0,0]},{"type":"ConeTwistJoint","connectedBody":{"ref":"Rag%d/Spine"}}],
          "children":[{"name":"ForeL","transform":{"position":[-0.3,0,0]},"components":[{"type":"Rigidbody","mass":1},{"type":"CapsuleCollider","radius":0.05,"height":0.3,"direction":0,"center":[-0.15,0,0]},{"type":"ConeTwistJoint","connectedBody":{"ref":"Rag%d/Spine/ArmL"}}]}]},
         {"name":"ArmR","transform":{"position":[0.2,0.5,0]},"components":[{"type":"Rigidbody","mass":2},{"type":"CapsuleCollider","radius":0.06,"height":0.3,"direction":0,"center":[0.15,0,0]},{"type":"ConeTwistJoint","connectedBody":{"ref":"Rag%d/Spine"},"axis":[-1,0,0]}],
          "children":[{"name":"ForeR","transform":{"position":[0.3,0,0]},"components":[{"type":"Rigidbody","mass":1},{"type":"CapsuleCollider","radius":0.05,"height":0.3,"direction":0,"center":[0.15,0,0]},{"type":"ConeTwistJoint","connectedBody":{"ref":"Rag%d/Spine/ArmR"},"axis":[-1,0,0]}]}]}]},
       {"name":"LegL","transform":{"position":[-0.1,-0.1,0]},"components":[{"type":"Rigidbody","mass":4},{"type":"CapsuleCollider","radius":0.08,"height":0.45,"center":[0,-0.22,0]},{"type":"ConeTwistJoint","connectedBody":{"ref":"Rag%d"},"axis":[0,-1,0]}],
        "children":[{"name":"ShinL","transform":{"position":[0,-0.45,0]},"components":[{"type":"Rigidbody","mass":3},{"type":"CapsuleCollider","radius":0.07,"height":0.45,"center":[0,-0.22,0]},{"type":"ConeTwistJoint","connectedBody":{"ref":"Rag%d/LegL"},"axis":[0,-1,0]}]}]},
       {"name":"LegR","transform":{"position":[0.1,-0.1,0]},"components":[{"type":"Rigidbody","mass":4},{"type":"CapsuleCollider","radius":0.08,"height":0.45,"center":[0,-0.22,0]},{"type":"ConeTwistJoint","connectedBody":{"ref":"Rag%d"},"axis":[0,-1,0]}],
        "children":[{"name":"ShinR","transform":{"position":[0,-0.45,0]},"components":[{"type":"Rigidbody","mass":3},{"type":"CapsuleCollider","radius":0.07,"height":0.45,"center":[0,-0.22,0]},{"type":"ConeTwistJoint","connectedBody":{"ref":"Rag%d/LegR"},"axis":[0,-1,0]}]}]}]})",
                  r, r * 3, r, r, r, r, r, r, r, r, r, r);
    s += buf;
  }
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One side of a comparison. `prepare(k)` readies update k untimed: the game's own work that
// the binding only reads (a walker's navigation writing its transform, computing the poses);
// `run(k)` is what is timed: the binding's work, or bare Bullet's doing the same.
struct Side {
  std::function<void(int)> prepare;
  std::function<void(int)> run;
};

// The calling thread's processor time, in microseconds: on a machine shared with other builds a
// wall clock also counts the time the thread waited for a core, which lands on either side at
// random; the processor time does not (what the other processes do to the caches still shows).
double ThreadMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) * 1e-3;
}

// Times the binding's and bare Bullet's side in short alternating rounds, each round starting
// with the side the last one ended with (ours-bare, bare-ours, ...), after a few untimed rounds of
// warm-up. Each update is timed on its own (thread processor time); the medians of each side's
// updates and their ratio are printed with the goal.
void Interleaved(const char* label, int rounds, int updates, const Side& ours, const Side& bare, double goal = 1.1) {
  constexpr int kWarmUp = 3;
  std::vector<double> a, b;
  int k = 0;
  auto half = [&](const Side& side, int from, std::vector<double>* into) {
    for (int i = 0; i < updates; ++i) {
      if (side.prepare) side.prepare(from + i);
      const double t0 = ThreadMicros();
      side.run(from + i);
      const double t1 = ThreadMicros();
      if (into) into->push_back(t1 - t0);
    }
  };
  for (int r = -kWarmUp; r < rounds; ++r) {
    const bool oursFirst = (r & 1) == 0;
    half(oursFirst ? ours : bare, k, r < 0 ? nullptr : (oursFirst ? &a : &b));
    half(oursFirst ? bare : ours, k, r < 0 ? nullptr : (oursFirst ? &b : &a));
    k += updates;
  }
  const double ratio = Median(a) / Median(b);
  std::printf("%-34s %9.1f us   bare Bullet %9.1f us   ratio %.2f  goal <= %.2f  %s\n", label, Median(a),
              Median(b), ratio, goal, ratio <= goal ? "met" : "MISSED");
}

void Interleaved(const char* label, int rounds, int updates, const std::function<void(int)>& ours,
                 const std::function<void(int)>& bare, double goal = 1.1) {
  Interleaved(label, rounds, updates, Side{nullptr, ours}, Side{nullptr, bare}, goal);
}

void BenchStep(const char* label, const std::string& objects) {
  Engine engine;
  AddSystems(engine);
  if (!engine.LoadSceneFromJson(R"({"objects":[)" + Floor() + objects + "]}", "bench")) return;
  PhysicsWorld& world = PhysicsWorld::Get();
  world.FixedStep(0.02f);  // builds everything; joints lock their poses
  BareWorld bare(world.bullet());
  // 150 steps on each side, in alternating rounds of 5 (both piles settle alike).
  Interleaved(label, 30, 5, [&](int) { world.FixedStep(0.02f); }, [&](int) { bare.Step(0.02f); });
}

struct BareRays final : btCollisionWorld::ConvexResultCallback {
  int hits = 0;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
    ++hits;
    return m_closestHitFraction;
  }
};
struct BareOverlap final : btCollisionWorld::ContactResultCallback {
  int hits = 0;
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                           int, int) override {
    ++hits;
    return 0;
  }
};

// Target scanners among the resting bodies.
Vec3 SweepOrigin(int i) { return Vec3((i % 10) * 1.3f - 6, 0.5f, (i / 10) * 2.6f - 6); }

void BenchQueries() {
  // A street grid of 400 static blocks and 100 resting bodies.
  std::string objects;
  for (int i = 0; i < 400; ++i) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  R"(,{"name":"B%d","static":true,"transform":{"position":[%d,%d,%d]},"components":[{"type":"BoxCollider","size":[6,%d,6]}]})",
                  i, (i % 20) * 10 - 100, 2 + i % 5, (i / 20) * 10 - 100, 4 + 2 * (i % 5));
    objects += buf;
  }
  objects += Boxes(100);
  Engine engine;
  AddSystems(engine);
  if (!engine.LoadSceneFromJson(R"({"objects":[)" + Floor() + objects + "]}", "bench")) return;
  PhysicsWorld& world = PhysicsWorld::Get();
  for (int i = 0; i < 100; ++i) world.FixedStep(0.02f);
  world.SyncTransforms();
  BareWorld bare(world.bullet());
  bare.world.updateAabbs();

  std::vector<std::pair<Vec3, Vec3>> rays;
  for (int i = 0; i < 200; ++i) {
    float a = i * 0.0314f;
    rays.push_back({Vec3(-95 + (i % 40) * 5.f, 1.5f, -95 + (i / 40) * 40.f), Vec3(std::cos(a), -0.05f, std::sin(a))});
  }
  // Frames of queries, the two sides in alternating rounds.
  const int kRounds = 30, kFrames = 2;
  int hitsOurs = 0, hitsBare = 0, framesOurs = 0, framesBare = 0;
  auto oursRays = [&](int) {
    ++framesOurs;
    for (auto& [o, d] : rays) {
      RaycastHit hit;
      hitsOurs += world.Raycast(o, d, hit, 100);
    }
  };
  auto bareRays = [&](int) {
    ++framesBare;
    for (auto& [o, d] : rays) {
      btVector3 from(o.x, o.y, o.z), to = from + btVector3(d.x, d.y, d.z).normalized() * 100;
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // as the binding casts
      bare.world.rayTest(from, to, cb);
      hitsBare += cb.hasHit();
    }
  };
  Interleaved("200 rays (per frame)", kRounds, kFrames, oursRays, bareRays);
  std::printf("  hits per frame %d / %d\n", hitsOurs / framesOurs, hitsBare / framesBare);

  int sweepOurs = 0, sweepBare = 0;
  framesOurs = framesBare = 0;
  auto oursSweeps = [&](int) {
    ++framesOurs;
    for (int i = 0; i < 50; ++i) sweepOurs += static_cast<int>(world.SphereCastAll(SweepOrigin(i), 1.3f, {0, 1, 0}, 1).size());
  };
  auto bareSweeps = [&](int) {
    ++framesBare;
    for (int i = 0; i < 50; ++i) {
      const Vec3 o = SweepOrigin(i);
      btSphereShape sphere(1.3f);
      btCollisionObject probe;
      probe.setCollisionShape(&sphere);
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z)));
      BareOverlap overlap;
      bare.world.contactTest(&probe, overlap);
      BareRays sweep;
      bare.world.convexSweepTest(&sphere, probe.getWorldTransform(),
                                 btTransform(btQuaternion::getIdentity(), btVector3(o.x, o.y + 1, o.z)), sweep);
      sweepBare += overlap.hits + sweep.hits;
    }
  };
  Interleaved("50 sphere sweeps (per frame)", kRounds, kFrames, oursSweeps, bareSweeps);
  std::printf("  hits per frame %d / %d\n", sweepOurs / framesOurs, sweepBare / framesBare);
}


// ---------------------------------------------------------------- the game's own load

// A street of static blocks on a road, as the city's fixed geometry.
std::string Street() {
  std::string s = R"({"name":"Road","layer":11,"static":true,"transform":{"position":[0,-0.5,0]},
                      "components":[{"type":"BoxCollider","size":[300,1,300]}]})";
  for (int i = 0; i < 100; ++i) {
    char buf[240];
    std::snprintf(buf, sizeof buf,
                  R"(,{"name":"B%d","layer":12,"static":true,"transform":{"position":[%d,10,%d]},"components":[{"type":"BoxCollider","size":[14,20,14]}]})",
                  i, (i % 10) * 25 - 125, (i / 10) * 25 - 125);
    s += buf;
  }
  return s;
}

std::string Named(const char* prefix, int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%d", prefix, i);
  return buf;
}

Vec3 WalkerHome(int i) { return Vec3((i % 25) * 9.f - 112, 0, (i / 25) * 9.f - 112 + 4); }

// Walker i's pose at update k: strolling round a small loop, facing along it.
void WalkerPose(int i, int k, Vec3& p, Quat& q) {
  const float a = 0.02f * static_cast<float>(k) + static_cast<float>(i);
  p = WalkerHome(i) + Vec3(std::cos(a), 0, std::sin(a)) * 1.5f;
  q = glm::angleAxis(-a, Vec3(0, 1, 0));
}

// A live walker as the game has it: a kinematic body with one capsule on the root; the ragdoll's
// eleven bones below carry switched-off bodies and capsules, and their ten joints wait for them.
std::string Walker(const std::string& name, Vec3 at, bool active) {
  static const char* const kBones[] = {"Hips", "Chest", "Head", "LArm", "LFore", "RArm", "RFore",
                                       "LLeg", "LShin", "RLeg", "RShin"};
  static const int kParent[] = {-1, 0, 1, 1, 3, 1, 5, 0, 7, 0, 9};
  std::vector<std::string> bone(11);
  std::vector<std::string> path(11);
  for (int b = 0; b < 11; ++b) path[b] = (kParent[b] < 0 ? name : path[kParent[b]]) + "/" + kBones[b];
  // Built leaves first, so each bone can hold its children.
  for (int b = 10; b >= 0; --b) {
    std::string joint = kParent[b] < 0 ? "" : R"(,{"type":"ConeTwistJoint","connectedBody":{"ref":")" + path[kParent[b]] + R"("}})";
    std::string kids;
    for (int c = b + 1; c < 11; ++c) {
      if (kParent[c] == b) kids += (kids.empty() ? "" : ",") + bone[c];
    }
    std::string& o = bone[b];
    o = R"({"name":")";
    o += kBones[b];
    o += R"(","layer":10,"transform":{"position":[0,)";
    o += b == 0 ? "1" : "0.3";
    o += R"(,0]},"components":[{"type":"Rigidbody","isKinematic":true,"enabled":false},
        {"type":"CapsuleCollider","radius":0.1,"height":0.4,"enabled":false})";
    o += joint;
    o += R"(],"children":[)";
    o += kids;
    o += "]}";
  }
  char pos[96];
  std::snprintf(pos, sizeof pos, "[%g,%g,%g]", at.x, at.y, at.z);
  return R"(,{"name":")" + name + R"(","layer":9,"active":)" + (active ? "true" : "false") +
         R"(,"transform":{"position":)" + pos + R"(},"components":[
        {"type":"Rigidbody","isKinematic":true,"useGravity":false},
        {"type":"CapsuleCollider","center":[0,0.9,0],"radius":0.32,"height":1.8}],"children":[)" + bone[0] + "]}";
}

// Kinematic walkers moved from their transforms each update, then the step; with a query, the
// hero's ground probe (every layer) asks between the moves and the step, as it does in a frame.
// The walkers' poses, and on the binding's side the transforms written from them and their world
// matrices (the navigation's and the rest of the frame's work in the game, done whether or not
// there is physics), are prepared untimed; each side is timed from there: the binding reading the
// moved transforms into Bullet, bare Bullet setting the same poses by hand; the query; the step.
void BenchKinematicMoves(int n, bool query) {
  std::string objects = Street();
  for (int i = 0; i < n; ++i) objects += Walker(Named("W", i), WalkerHome(i), true);
  Engine engine;
  AddSystems(engine);
  if (!engine.LoadSceneFromJson(R"({"objects":[)" + objects + "]}", "bench")) return;
  PhysicsWorld& world = PhysicsWorld::Get();
  world.FixedStep(0.02f);
  std::vector<Transform*> ours;
  std::vector<btRigidBody*> theirs;
  BareWorld bare(world.bullet());
  for (int i = 0; i < n; ++i) {
    GameObject* w = engine.Find(Named("W", i));
    ours.push_back(&w->transform());
    theirs.push_back(bare.Copy(world.BulletBody(w->GetComponent<Rigidbody>())));
  }
  // The body's frame sits at the capsule's centre, as the binding builds it.
  const btTransform centre(btQuaternion::getIdentity(), btVector3(0, 0.9f, 0));
  const Vec3 probe(0.5f, 0.3f, 0.5f);
  std::vector<Vec3> at(static_cast<size_t>(n));
  std::vector<Quat> facing(static_cast<size_t>(n));
  auto poses = [&](int k) {
    for (int i = 0; i < n; ++i) WalkerPose(i, k, at[static_cast<size_t>(i)], facing[static_cast<size_t>(i)]);
  };
  int hits = 0;
  Side oursSide{[&](int k) {
                  poses(k);
                  for (int i = 0; i < n; ++i) {
                    const auto u = static_cast<size_t>(i);
                    ours[u]->SetPositionAndRotation(at[u], facing[u]);
                    ours[u]->localToWorldMatrix();
                  }
                },
                [&](int) {
                  if (query) {
                    RaycastHit hit;
                    hits += world.Raycast(probe, {0, -1, 0}, hit, 0.5f, kAllLayers, QueryTriggers::Ignore);
                  }
                  world.FixedStep(0.02f);
                }};
  Side bareSide{poses, [&](int) {
                  for (int i = 0; i < n; ++i) {
                    const auto u = static_cast<size_t>(i);
                    const Vec3& p = at[u];
                    const Quat& q = facing[u];
                    btRigidBody* b = theirs[u];
                    b->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)) * centre);
                    // A query before the next step sees only bounds refreshed by hand.
                    if (query) bare.world.updateSingleAabb(b);
                  }
                  if (query) {
                    btVector3 from(probe.x, probe.y, probe.z), to(probe.x, probe.y - 0.5f, probe.z);
                    btCollisionWorld::ClosestRayResultCallback cb(from, to);
                    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // as the binding casts
                    bare.world.rayTest(from, to, cb);
                    hits += cb.hasHit();
                  }
                  bare.Step(0.02f);
                }};
  char label[64];
  std::snprintf(label, sizeof label, "%d walkers moved%s", n, query ? " + query" : "");
  Interleaved(label, 60, 8, oursSide, bareSide);
  if (hits < 0) std::puts("");
}

// A character spawned into a crowd of `n` and gone again: the binding switches a waiting copy's
// object on and off; bare Bullet makes and frees the same capsule body. Each is followed by a
// step, as in the frame that spawns.
void BenchSpawn(int n) {
  const int kSpares = 40;
  std::string objects = Street();
  for (int i = 0; i < n; ++i) objects += Walker(Named("W", i), WalkerHome(i), true);
  for (int i = 0; i < kSpares; ++i) objects += Walker(Named("S", i), WalkerHome(i) + Vec3(3, 0, 0), false);
  Engine engine;
  AddSystems(engine);
  if (!engine.LoadSceneFromJson(R"({"objects":[)" + objects + "]}", "bench")) return;
  PhysicsWorld& world = PhysicsWorld::Get();
  world.FixedStep(0.02f);
  BareWorld bare(world.bullet());
  std::vector<GameObject*> spares;
  for (int i = 0; i < kSpares; ++i) {
    for (auto& o : engine.objects()) {
      if (o->name() == Named("S", i)) spares.push_back(o.get());
    }
  }
  if (spares.size() != static_cast<size_t>(kSpares)) return;
  const int group = static_cast<int>(1u << 9), mask = static_cast<int>(engine.project().CollisionMask(9));
  auto oursUpdate = [&](int k) {
    GameObject* s = spares[static_cast<size_t>(k % kSpares)];
    s->SetActive(true);
    world.FixedStep(0.02f);
    s->SetActive(false);
    world.FixedStep(0.02f);
  };
  auto bareUpdate = [&](int k) {
    const Vec3 at = WalkerHome(k % kSpares) + Vec3(3, 0.9f, 0);
    auto shape = std::make_unique<btCapsuleShape>(0.32f, 1.8f - 0.64f);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
    bare.world.addRigidBody(body.get(), group, mask);
    bare.Step(0.02f);
    bare.world.removeRigidBody(body.get());
    bare.Step(0.02f);
  };
  char label[64];
  std::snprintf(label, sizeof label, "spawn + despawn among %d", n);
  Interleaved(label, 25, 20, oursUpdate, bareUpdate);
}

void BenchAll() {
  BenchStep("step, 10 bodies", Boxes(10));
  BenchStep("step, 100 bodies", Boxes(100));
  BenchStep("step, 500 bodies", Boxes(500));
  BenchStep("step, 1 ragdoll", Ragdolls(1));
  BenchStep("step, 3 ragdolls", Ragdolls(3));
  BenchStep("step, 5 ragdolls", Ragdolls(5));
  BenchQueries();
}

}  // namespace

// `physics_bench game` runs only the game's load.
int main(int argc, char** argv) {
  Log::SetEchoInfo(false);
  RegisterAllTypes();
  const bool gameOnly = argc > 1 && std::string(argv[1]) == "game";
  if (!gameOnly) BenchAll();
  std::puts("The game's load, in alternating rounds (us per update, medians):");
  for (int n : {150, 600}) {
    BenchKinematicMoves(n, false);
    BenchKinematicMoves(n, true);
  }
  BenchSpawn(150);
  BenchSpawn(600);
  return 0;
}
