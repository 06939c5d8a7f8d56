#include "platform/camera/ThirdPersonOrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/IOrbitTarget.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace vigil {

void ThirdPersonOrbitCamera::Reflect(ClassBuilder& b) {
  b.Field("player", &ThirdPersonOrbitCamera::player)
      .Field("pivotOffset", &ThirdPersonOrbitCamera::pivotOffset)
      .Field("camOffset", &ThirdPersonOrbitCamera::camOffset)
      .Field("aimPivotOffset", &ThirdPersonOrbitCamera::aimPivotOffset)
      .Field("aimCamOffset", &ThirdPersonOrbitCamera::aimCamOffset)
      .Field("horizontalAimingSpeed", &ThirdPersonOrbitCamera::horizontalAimingSpeed)
      .Field("verticalAimingSpeed", &ThirdPersonOrbitCamera::verticalAimingSpeed)
      .Field("maxVerticalAngle", &ThirdPersonOrbitCamera::maxVerticalAngle)
      .Field("flyMaxVerticalAngle", &ThirdPersonOrbitCamera::flyMaxVerticalAngle)
      .Field("minVerticalAngle", &ThirdPersonOrbitCamera::minVerticalAngle)
      .Field("smooth", &ThirdPersonOrbitCamera::smooth)
      .Field("sprintFOV", &ThirdPersonOrbitCamera::sprintFOV)
      .Field("collisionRadius", &ThirdPersonOrbitCamera::collisionRadius)
      .Field("collisionMask", &ThirdPersonOrbitCamera::collisionMask)
      .Method("ResetView", &ThirdPersonOrbitCamera::ResetView);
}

void ThirdPersonOrbitCamera::SetTarget(Transform* target) {
  player = target;
  ResetView();
}

void ThirdPersonOrbitCamera::Start() {
  if (const Camera* cam = GetComponent<Camera>()) _defaultFov = cam->fieldOfView;
  ResetView();
}

void ThirdPersonOrbitCamera::ResetView() {
  Transform* target = player.get();
  if (!target) return;
  _angleH = target->eulerAngles().y;
  _angleV = 0;
  const IOrbitTarget* t = FindTarget();
  const bool aiming = t && t->IsAiming();
  _smoothPivot = aiming ? aimPivotOffset : pivotOffset;
  _smoothCam = aiming ? aimCamOffset : camOffset;
  Place(target->position());
  _placed = true;
}

const IOrbitTarget* ThirdPersonOrbitCamera::FindTarget() const {
  Transform* target = player.get();
  if (!target) return nullptr;
  for (auto& c : target->gameObject().components()) {
    if (auto* t = dynamic_cast<const IOrbitTarget*>(c.get())) return t;
  }
  return nullptr;
}

void ThirdPersonOrbitCamera::LateUpdate() {
  Transform* target = player.get();
  if (!target) return;
  if (!_placed) ResetView();
  const float dt = Time::deltaTime();
  // A stopped clock freezes the camera with the game: look input made while paused is dropped.
  if (dt <= 0) return;

  const IOrbitTarget* t = FindTarget();
  const bool flying = t && t->IsFlying();
  const bool aiming = t && t->IsAiming();
  const bool sprinting = t && t->IsSprinting();

  Turn(Input::LookDelta(), flying, dt);

  const float k = math::Clamp01(smooth * dt);
  _smoothPivot = math::Lerp(_smoothPivot, aiming ? aimPivotOffset : pivotOffset, k);
  _smoothCam = math::Lerp(_smoothCam, aiming ? aimCamOffset : camOffset, k);
  if (Camera* cam = GetComponent<Camera>()) {
    cam->fieldOfView = math::Lerp(cam->fieldOfView, sprinting ? sprintFOV : _defaultFov, k);
  }
  Place(target->position());
}

namespace {
// A turn of at most one revolution each way; whatever the speeds in the scene data, a non-finite
// product is no turn at all.
float TurnBy(float look, float speed) {
  const float d = look * speed / ThirdPersonOrbitCamera::ReferenceLookSpeed;
  return std::isfinite(d) ? std::clamp(d, -360.f, 360.f) : 0.f;
}
}  // namespace

void ThirdPersonOrbitCamera::Turn(const Vec2& look, bool flying, float dt) {
  _angleH = std::fmod(_angleH + TurnBy(look.x, horizontalAimingSpeed), 360.f);
  if (_angleH < 0) _angleH += 360;
  if (!(_angleH < 360)) _angleH = 0;  // -tiny + 360 rounds up to 360
  const float maxV = flying ? flyMaxVerticalAngle : maxVerticalAngle;
  const float v = _angleV + TurnBy(look.y, verticalAimingSpeed);
  // Above a lower limit than before (flight ended, or aiming began in the air) the view comes
  // down to it at PitchReturnSpeed rather than at once: no swing of the whole view in a frame.
  const float top = _angleV > maxV ? std::max(maxV, _angleV - PitchReturnSpeed * dt) : maxV;
  _angleV = std::clamp(std::min(v, top), std::min(minVerticalAngle, maxV), top);
  if (!std::isfinite(_angleV)) _angleV = 0;  // limits from the scene data may be NaN
}

void ThirdPersonOrbitCamera::Place(const Vec3& targetPos) {
  const Quat yaw = math::Euler({0, _angleH, 0});
  // Positive pitch looks up, which is a negative turn about X.
  const Quat view = math::Euler({-_angleV, _angleH, 0});
  // The pivot's sideways offset (aiming looks over the shoulder) can reach into a wall the hero
  // stands against: the pivot is found from above the hero's feet first, then the lens from it.
  const Vec3 head = targetPos + Vec3(0, _smoothPivot.y, 0);
  const Vec3 pivot = KeepOutOfWalls(head, targetPos + yaw * _smoothPivot);
  const Vec3 wanted = pivot + view * _smoothCam;
  Vec3 lens = KeepOutOfWalls(pivot, wanted);
  // The hero himself inside a wall (pulled into it, pushed through it): every sweep from him
  // starts inside, and a lens there sees the inside of the wall, a blank screen. The wanted
  // place or the last good one is better than that.
  if (Buried(lens)) {
    if (!Buried(wanted)) {
      lens = wanted;
    } else if (_hasClearLens) {
      lens = _clearLens;
    }
  } else {
    _clearLens = lens;
    _hasClearLens = true;
  }
  transform().SetPositionAndRotation(lens, view);
}

bool ThirdPersonOrbitCamera::Buried(const Vec3& p) const {
  if (!Engine::TryCurrent()) return false;
  const Transform* target = player.get();
  for (const Collider* c : Physics::OverlapSphere(p, collisionRadius * 0.5f, collisionMask,
                                                  QueryTriggers::Ignore, QueryBodies::Ignore)) {
    if (target && c->transform().IsChildOf(*target)) continue;
    return true;
  }
  return false;
}

Vec3 ThirdPersonOrbitCamera::KeepOutOfWalls(const Vec3& pivot, const Vec3& wanted) const {
  const Vec3 offset = wanted - pivot;
  const float dist = glm::length(offset);
  if (dist < 1e-4f || !Engine::TryCurrent()) return wanted;
  const Vec3 dir = offset / dist;
  const Transform* target = player.get();
  float reach = dist;
  // Only the static world pushes the lens in. Anything with a body (people walking past behind
  // the hero, cars, ragdolls, the target itself) would snap the view into the back of his head
  // for as long as it stays there; the sweep does not even look at bodies, so the crowd's
  // bodies need not be brought up to date for it.
  for (const RaycastHit& hit :
       Physics::SphereCastAll(pivot, collisionRadius, dir, dist, collisionMask,
                              QueryTriggers::Ignore, QueryBodies::Ignore)) {
    if (hit.rigidbody) continue;
    if (target && hit.collider && hit.collider->transform().IsChildOf(*target)) continue;
    reach = std::min(reach, hit.distance);
  }
  return pivot + dir * reach;
}

}  // namespace vigil
