// Physics binding cost: the engine's physics step, rays and sweeps, each against bare Bullet
// doing the same work in the same run (a copy of the binding's world: same shapes, bodies,
// joints). Prints microseconds per update and the ratio; never fails on a time.
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/Systems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

using namespace vigil;
using Clock = std::chrono::steady_clock;

namespace {

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// An independent Bullet world holding copies of every object and cone-twist joint of `src`.
struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  std::vector<btTransform> poses;

  explicit BareWorld(btDiscreteDynamicsWorld& src) {
    world.setGravity(src.getGravity());
    world.setForceUpdateAllAabbs(false);
    std::vector<std::pair<const btRigidBody*, btRigidBody*>> map;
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

void BenchStep(const char* label, const std::string& objects) {
  Engine engine;
  AddSystems(engine);
  if (!engine.LoadSceneFromJson(R"({"objects":[)" + Floor() + objects + "]}", "bench")) return;
  PhysicsWorld& world = PhysicsWorld::Get();
  world.FixedStep(0.02f);  // builds everything; joints lock their poses
  BareWorld bare(world.bullet());
  const int kSteps = 150;
  auto t0 = Clock::now();
  for (int i = 0; i < kSteps; ++i) world.FixedStep(0.02f);
  auto t1 = Clock::now();
  for (int i = 0; i < kSteps; ++i) bare.Step(0.02f);
  auto t2 = Clock::now();
  double ours = Micros(t1 - t0) / kSteps, theirs = Micros(t2 - t1) / kSteps;
  std::printf("%-28s %9.1f us/step   bare Bullet %9.1f us/step   ratio %.2f\n", label, ours, theirs, ours / theirs);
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
  const int kRounds = 50;
  int hitsOurs = 0, hitsBare = 0;
  auto t0 = Clock::now();
  for (int r = 0; r < kRounds; ++r) {
    for (auto& [o, d] : rays) {
      RaycastHit hit;
      hitsOurs += world.Raycast(o, d, hit, 100);
    }
  }
  auto t1 = Clock::now();
  for (int r = 0; r < kRounds; ++r) {
    for (auto& [o, d] : rays) {
      btVector3 from(o.x, o.y, o.z), to = from + btVector3(d.x, d.y, d.z).normalized() * 100;
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      bare.world.rayTest(from, to, cb);
      hitsBare += cb.hasHit();
    }
  }
  auto t2 = Clock::now();
  double ours = Micros(t1 - t0) / kRounds, theirs = Micros(t2 - t1) / kRounds;
  std::printf("%-28s %9.1f us/frame  bare Bullet %9.1f us/frame  ratio %.2f  (hits %d / %d)\n", "200 rays", ours, theirs,
              ours / theirs, hitsOurs / kRounds, hitsBare / kRounds);

  int sweepOurs = 0, sweepBare = 0;
  t0 = Clock::now();
  for (int r = 0; r < kRounds; ++r) {
    for (int i = 0; i < 50; ++i) sweepOurs += static_cast<int>(world.SphereCastAll(SweepOrigin(i), 1.3f, {0, 1, 0}, 1).size());
  }
  t1 = Clock::now();
  for (int r = 0; r < kRounds; ++r) {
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
  }
  t2 = Clock::now();
  ours = Micros(t1 - t0) / kRounds;
  theirs = Micros(t2 - t1) / kRounds;
  std::printf("%-28s %9.1f us/frame  bare Bullet %9.1f us/frame  ratio %.2f  (hits %d / %d)\n", "50 sphere sweeps", ours,
              theirs, ours / theirs, sweepOurs / kRounds, sweepBare / kRounds);
}

}  // namespace

int main() {
  Log::SetEchoInfo(false);
  RegisterAllTypes();
  BenchStep("step, 10 bodies", Boxes(10));
  BenchStep("step, 100 bodies", Boxes(100));
  BenchStep("step, 500 bodies", Boxes(500));
  BenchStep("step, 1 ragdoll", Ragdolls(1));
  BenchStep("step, 3 ragdolls", Ragdolls(3));
  BenchStep("step, 5 ragdolls", Ragdolls(5));
  BenchQueries();
  return 0;
}
