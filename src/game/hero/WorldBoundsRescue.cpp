#include "game/hero/WorldBoundsRescue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "game/hero/PlayerControl.h"
#include "game/interface/UIManager.h"
#include "platform/camera/ThirdPersonOrbitCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace vigil {
namespace {

// The rescue point keeps this far inside the box, so it is never out again at once.
constexpr float kInset = 1;
// The feet go this far above the mesh point: the navigation mesh lies within a cell height of
// the surface, and the body settles the rest of the way.
constexpr float kLift = 0.1f;
// Vertical reach of the street search about street level: kerbs and the waterfront step, not
// rooftops.
constexpr float kSearchHalfHeight = 3;
// The room the hero needs where he is put: a sphere of this radius this high above the feet
// that touches no solid.
constexpr float kClearanceRadius = 0.3f;
constexpr float kClearanceHeight = 1;

std::string Where(const Vec3& p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return buf;
}

}  // namespace

void WorldBoundsRescue::Reflect(ClassBuilder& b) {
  b.Field("World", &WorldBoundsRescue::World)
      .Field("BoundsMin", &WorldBoundsRescue::BoundsMin)
      .Field("BoundsMax", &WorldBoundsRescue::BoundsMax)
      .Field("Margin", &WorldBoundsRescue::Margin)
      .Field("StreetLevel", &WorldBoundsRescue::StreetLevel)
      .Field("StreetAreas", &WorldBoundsRescue::StreetAreas)
      .Field("EdgeMin", &WorldBoundsRescue::EdgeMin)
      .Field("EdgeMax", &WorldBoundsRescue::EdgeMax)
      .Field("EdgePush", &WorldBoundsRescue::EdgePush)
      .Field("EdgeMaxSpeed", &WorldBoundsRescue::EdgeMaxSpeed)
      .Field("EdgeNoticeInterval", &WorldBoundsRescue::EdgeNoticeInterval, 0, 3600);
}

// Asked for before the scene's navigation mesh is built, so the mesh exists in a scene that has
// no agents of its own.
void WorldBoundsRescue::Awake() { Navigation::Get(); }

void WorldBoundsRescue::Start() {
  if (BoundsMax.x > BoundsMin.x && BoundsMax.z > BoundsMin.z) {
    _min = BoundsMin;
    _max = BoundsMax;
    _hasBounds = true;
    return;
  }
  MeasureWorld();
}

void WorldBoundsRescue::MeasureWorld() {
  Transform* world = World.get();
  if (!world) {
    Log::Error("WorldBoundsRescue on '" + gameObject().Path() +
               "': neither bounds nor a World to measure; the hero is not kept in the world");
    return;
  }
  Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  std::vector<Vec3> verts;
  std::vector<uint32_t> indices;
  for (const Collider* c : world->gameObject().GetComponentsInChildren<Collider>()) {
    if (c->isTrigger() || c->gameObject().GetComponentInParent<Rigidbody>()) continue;
    verts.clear();
    indices.clear();
    c->AppendTriangles(verts, indices);
    for (const Vec3& v : verts) {
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
    }
  }
  if (!(hi.x > lo.x && hi.z > lo.z)) {
    Log::Error("WorldBoundsRescue on '" + gameObject().Path() + "': '" +
               world->gameObject().Path() +
               "' has no static colliders to measure; the hero is not kept in the world");
    return;
  }
  _min = lo;
  _max = hi;
  _hasBounds = true;
}

bool WorldBoundsRescue::GetBounds(Vec3& min, Vec3& max) const {
  min = _min;
  max = _max;
  return _hasBounds;
}

bool WorldBoundsRescue::IsOutside(const Vec3& p) const {
  if (!_hasBounds) return false;
  return p.y < _min.y - Margin || p.x < _min.x - Margin || p.x > _max.x + Margin ||
         p.z < _min.z - Margin || p.z > _max.z + Margin;
}

Vec3 WorldBoundsRescue::RescuePoint(const Vec3& p) const {
  auto clampInside = [](float v, float lo, float hi) {
    return hi - lo > 2 * kInset ? std::clamp(v, lo + kInset, hi - kInset) : (lo + hi) / 2;
  };
  const Vec3 onStreet(clampInside(p.x, _min.x, _max.x), StreetLevel,
                      clampInside(p.z, _min.z, _max.z));
  Vec3 found;
  if (FindStreet(onStreet, found)) return found + Vec3(0, kLift, 0);
  return onStreet + Vec3(0, kLift, 0);
}

// The mesh point nearest `near` is not always one to stand on: a building's hollow inside has
// its own patch of road under its roof. So the search takes the nearest point that has room for
// the hero, first at `near`, then on rings of growing radius around it (eight boxes a ring,
// overlapping, so the ring is covered) until a ring can hold nothing nearer than the best found.
bool WorldBoundsRescue::FindStreet(const Vec3& near, Vec3& out) const {
  const Navigation* nav = Engine::Current().GetSystem<Navigation>();
  if (!nav || !nav->hasMesh()) return false;
  float best = std::numeric_limits<float>::infinity();
  auto consider = [&](const Vec3& at, float halfSize) {
    const Vec3 box(halfSize, kSearchHalfHeight, halfSize);
    Vec3 f;
    if (!nav->SamplePosition(at, f, StreetAreas, box)) return;
    const Vec3 d = f - near;
    const float dist = glm::length(Vec2(d.x, d.z));
    if (dist < best && HasRoom(f)) {
      best = dist;
      out = f;
    }
  };
  consider(near, 2);
  const float reach = std::max(_max.x - _min.x, _max.z - _min.z);
  for (float r = 2; r < 2 * reach && best > r / 2; r *= 2) {
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * glm::quarter_pi<float>();
      consider(near + Vec3(std::cos(a), 0, std::sin(a)) * r, r * 0.75f);
    }
  }
  if (best == std::numeric_limits<float>::infinity()) return false;
  // Each box answers with its point nearest the box's centre; one search from `near` itself,
  // just wide enough, finds the street nearest to it when that one has room.
  consider(near, best + 1);
  return true;
}

bool WorldBoundsRescue::HasRoom(const Vec3& feet) const {
  for (Collider* c : Physics::OverlapSphere(feet + Vec3(0, kClearanceHeight, 0), kClearanceRadius,
                                            kDefaultRaycastLayers, QueryTriggers::Ignore)) {
    if (!c->transform().IsChildOf(transform())) return false;
  }
  return true;
}

void WorldBoundsRescue::Update() {
  const Vec3 p = transform().position();
  if (IsOutside(p)) {
    Rescue(p);
  } else if (IsPastEdge(p)) {
    TurnBack(p);
  }
}

bool WorldBoundsRescue::IsPastEdge(const Vec3& p) const {
  if (!(EdgeMax.x > EdgeMin.x && EdgeMax.z > EdgeMin.z)) return false;
  return p.x < EdgeMin.x || p.x > EdgeMax.x || p.z < EdgeMin.z || p.z > EdgeMax.z;
}

void WorldBoundsRescue::TurnBack(const Vec3& p) {
  PlayerControl* hero = GetComponent<PlayerControl>();
  if (hero && hero->IsDead()) return;
  Rigidbody* body = GetComponent<Rigidbody>();
  if (!body || body->isKinematic()) return;
  // The way back in, and how far out he is.
  const Vec3 in(std::clamp(p.x, EdgeMin.x, EdgeMax.x) - p.x, 0,
                std::clamp(p.z, EdgeMin.z, EdgeMax.z) - p.z);
  const float depth = glm::length(in);
  if (depth < 1e-4f) return;
  const Vec3 inward = in / depth;
  Vec3 v = body->velocity();
  const float along = glm::dot(v, inward);
  const float wanted = std::min(EdgePush * depth, EdgeMaxSpeed);
  if (along < wanted) v += inward * (wanted - along);
  body->SetVelocity(v);
  if (Time::time() >= _nextEdgeNotice) {
    _nextEdgeNotice = Time::time() + EdgeNoticeInterval;
    if (UIManager::Instance)
      UIManager::Instance->ShowPopupText(LocalizationManager::TextItems::CityEdgeNotice);
  }
}

void WorldBoundsRescue::Rescue(const Vec3& from) {
  PlayerControl* hero = GetComponent<PlayerControl>();
  if (hero && hero->IsDead()) return;
  const Vec3 to = RescuePoint(from);
  transform().SetPosition(to);
  if (Rigidbody* body = GetComponent<Rigidbody>()) {
    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));
  }
  if (hero) {
    if (ThirdPersonOrbitCamera* cam = hero->CamScript.get()) cam->ResetView();
  }
  ++_rescues;
  Log::Info("'" + gameObject().name() + "' left the world at " + Where(from) +
            "; back on the street at " + Where(to));
}

}  // namespace vigil
