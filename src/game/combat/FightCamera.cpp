/*
 * Places the camera each late step from the distance between the two fighters, working in the
 * parent's frame and testing sight in world space. A clear place is kept while its hold lasts;
 * after that PlaceClear looks for one nearer to normal, and when it finds none PullIn shortens the
 * reach on the normal side. Init has to supply both fighters first: without them the position is
 * left alone and only the pitch is applied.
 */
#include "game/combat/FightCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace vigil {

void FightCamera::Reflect(ClassBuilder& b) {
  b.Field("OffsetX", &FightCamera::OffsetX, -100, 100)
      .Field("Pitch", &FightCamera::Pitch, -90, 90)
      .Field("SightHeight", &FightCamera::SightHeight, 0, 10)
      .Field("SightRadius", &FightCamera::SightRadius, 0, 10)
      .Field("HoldTime", &FightCamera::HoldTime, 0, 60)
      .Field("MinReach", &FightCamera::MinReach, 0, 100)
      .Field("_occluders", &FightCamera::_occluders);
}

void FightCamera::Init(Transform* player, Transform* enemy) {
  _trns = &transform();
  _playerTrns = player;
  _enemyTrns = enemy;
  // Taken once only: by the next fight Apply may have left the camera swung, and its yaw would no
  // longer be the scene's.
  if (!_captured) {
    _captured = true;
    _baseHeight = transform().localPosition().y;
    _baseYaw = transform().localEulerAngles().y;
  }
  // Each fight starts from the scene's own side.
  transform().SetLocalEulerAngles({0, _baseYaw, 0});
  _orbit = 0;
  _held = HoldTime;
}

Vec3 FightCamera::LocalPlace(float d, float orbit) const {
  // The circle is centred on (0, d / 2) in local x and z. With d = 2 and OffsetX = 2 the radius is
  // 3, so orbit 0 gives x 3, z 1 and orbit 180 gives x -3, z 1.
  const float r = d * 0.5f + OffsetX;
  const float a = glm::radians(orbit);
  return {r * std::cos(a), _baseHeight, d * 0.5f + r * std::sin(a)};
}

Vec3 FightCamera::WorldOf(const Vec3& local) const {
  const Transform* parent = transform().parent();
  return parent ? parent->TransformPoint(local) : local;
}

void FightCamera::Positioning() {
  Transform* t = _trns.get();
  Transform* player = _playerTrns.get();
  Transform* enemy = _enemyTrns.get();
  if (!t || !player || !enemy) return;
  const float d = glm::distance(player->position(), enemy->position());
  t->SetLocalPosition({d * 0.5f + OffsetX, t->localPosition().y, d * 0.5f});
}

bool FightCamera::SeesFight(const Vec3& eye) const {
  const Transform* player = _playerTrns.get();
  const Transform* enemy = _enemyTrns.get();
  // With nothing to test against the view counts as clear, which keeps the camera where it is.
  if (!player || !enemy || !Engine::TryCurrent()) return true;
  const Vec3 a = player->position(), b = enemy->position();
  // Chest height over both fighters and between them, and both fighters' hips: a post anywhere
  // in front of the fight crosses one of these.
  struct Point {
    float along, height;
  };
  const Point points[] = {{0, SightHeight},
                          {0.25f, SightHeight},
                          {0.5f, SightHeight},
                          {0.75f, SightHeight},
                          {1, SightHeight},
                          {0, 0.7f},
                          {1, 0.7f}};
  for (const Point& p : points) {
    const Vec3 target = a + (b - a) * p.along + Vec3(0, p.height, 0);
    const Vec3 line = target - eye;
    // Targets nearer than 0.5 are passed over, which also keeps the division away from zero and
    // the sweep length, dist - 0.4, at 0.1 or more.
    const float dist = glm::length(line);
    // Stop short of the fighter: his own capsule stands there.
    if (dist < 0.5f) continue;
    // A swept sphere as wide as a shoulder: a post that hides half a fighter counts.
    for (const RaycastHit& hit :
         Physics::SphereCastAll(eye, SightRadius, line / dist, dist - 0.4f, _occluders,
                                QueryTriggers::Ignore, QueryBodies::Ignore)) {
      // Anything with a rigidbody, or belonging to either fighter, does not block. One other hit
      // on any of the lines is enough to reject the place.
      if (hit.rigidbody || !hit.collider) continue;
      const Transform& ht = hit.collider->transform();
      if (ht.IsChildOf(*player) || ht.IsChildOf(*enemy)) continue;
      return false;
    }
  }
  return true;
}

// The swing is subtracted from the yaw because the two angles turn in opposite senses: a base yaw
// of 270 and a swing of 30 give 240.
void FightCamera::Apply(const Vec3& local, float orbit) {
  Transform& t = transform();
  t.SetLocalPosition(local);
  // Swung round the middle, it turns with the swing to keep looking at it.
  if (orbit != _orbit) t.SetLocalEulerAngles({0, _baseYaw - orbit, 0});
  _orbit = orbit;
}

void FightCamera::LateUpdate() {
  Transform& t = transform();
  Transform* player = _playerTrns.get();
  Transform* enemy = _enemyTrns.get();
  if (!_captured || !player || !enemy) {
    Positioning();
    t.SetEulerAngles({Pitch, t.eulerAngles().y, 0});
    return;
  }
  const float d = glm::distance(player->position(), enemy->position());
  _held += Time::deltaTime();

  const Vec3 current = LocalPlace(d, _orbit);
  // The hold protects only a place that is still clear. Once it has run out, a swung camera falls
  // through to PlaceClear, which tries the normal place first and so brings it home as soon as
  // that is clear.
  if (SeesFight(WorldOf(current)) && (_held < HoldTime || _orbit == 0)) {
    Apply(current, _orbit);
  } else if (!PlaceClear(d)) {
    PullIn(d);
  }
  // Done last, since Apply may just have written local angles with no pitch.
  t.SetEulerAngles({Pitch, t.eulerAngles().y, 0});
}

bool FightCamera::PlaceClear(float d) {
  // Nearest first: the normal place, swings either way, then the other side.
  static constexpr float kOrbits[] = {0, 30, -30, 55, -55, 180, 150, 210, 125, 235};
  for (float orbit : kOrbits) {
    const Vec3 local = LocalPlace(d, orbit);
    if (!SeesFight(WorldOf(local))) continue;
    // Choosing the same swing again does not restart the hold, so the nearer angles are tried
    // again on the next frame.
    if (orbit != _orbit) _held = 0;
    Apply(local, orbit);
    return true;
  }
  return false;
}

void FightCamera::PullIn(float d) {
  // Nowhere clear: come in on the normal side to just before what stands in the way.
  Transform* player = _playerTrns.get();
  Transform* enemy = _enemyTrns.get();
  const Vec3 far = LocalPlace(d, 0);
  // The sweep runs outward from the middle of the fight, so the smallest hit distance belongs to
  // the obstacle closest to the fighters.
  const Vec3 near(0, _baseHeight, d * 0.5f);
  const Vec3 from = WorldOf(near), to = WorldOf(far);
  const float len = glm::distance(from, to);
  float reach = len;
  if (len > 1e-3f && Engine::TryCurrent()) {
    for (const RaycastHit& hit :
         Physics::SphereCastAll(from, SightRadius, (to - from) / len, len, _occluders,
                                QueryTriggers::Ignore, QueryBodies::Ignore)) {
      if (hit.rigidbody || !hit.collider) continue;
      const Transform& ht = hit.collider->transform();
      if ((player && ht.IsChildOf(*player)) || (enemy && ht.IsChildOf(*enemy))) continue;
      reach = std::min(reach, hit.distance);
    }
  }
  // With a length of 3 and a radius of 0.2, a hit at 2 gives 1.8, and a hit at 1 gives 0.8, raised
  // to MinReach 1.2. The inner min keeps the lower bound from passing the upper one when the whole
  // length is shorter than MinReach.
  reach = std::clamp(reach - SightRadius, std::min(MinReach, len), len);
  if (_orbit != 0) _held = 0;
  // The reach is a world distance; dividing by len makes it a fraction that can be applied to the
  // local vector whatever the parent's scale.
  Apply(near + (far - near) * (len > 1e-3f ? reach / len : 1.f), 0);
}

}  // namespace vigil
