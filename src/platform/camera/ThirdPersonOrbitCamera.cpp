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

  const Vec2 look = Input::LookDelta();
  _angleH += look.x * horizontalAimingSpeed / ReferenceLookSpeed;
  _angleV += look.y * verticalAimingSpeed / ReferenceLookSpeed;
  _angleH = std::fmod(_angleH, 360.f);
  const float maxV = flying ? flyMaxVerticalAngle : maxVerticalAngle;
  _angleV = std::clamp(_angleV, std::min(minVerticalAngle, maxV), maxV);

  const float k = math::Clamp01(smooth * dt);
  _smoothPivot = math::Lerp(_smoothPivot, aiming ? aimPivotOffset : pivotOffset, k);
  _smoothCam = math::Lerp(_smoothCam, aiming ? aimCamOffset : camOffset, k);
  if (Camera* cam = GetComponent<Camera>()) {
    cam->fieldOfView = math::Lerp(cam->fieldOfView, sprinting ? sprintFOV : _defaultFov, k);
  }
  Place(target->position());
}

void ThirdPersonOrbitCamera::Place(const Vec3& targetPos) {
  const Quat yaw = math::Euler({0, _angleH, 0});
  // Positive pitch looks up, which is a negative turn about X.
  const Quat view = math::Euler({-_angleV, _angleH, 0});
  const Vec3 pivot = targetPos + yaw * _smoothPivot;
  const Vec3 wanted = pivot + view * _smoothCam;
  transform().SetPositionAndRotation(KeepOutOfWalls(pivot, wanted), view);
}

Vec3 ThirdPersonOrbitCamera::KeepOutOfWalls(const Vec3& pivot, const Vec3& wanted) const {
  const Vec3 offset = wanted - pivot;
  const float dist = glm::length(offset);
  if (dist < 1e-4f || !Engine::TryCurrent()) return wanted;
  const Vec3 dir = offset / dist;
  const Transform* target = player.get();
  float reach = dist;
  for (const RaycastHit& hit : Physics::SphereCastAll(pivot, collisionRadius, dir, dist,
                                                      collisionMask, QueryTriggers::Ignore)) {
    // The target's own body and ragdoll never block the view of it.
    if (target && hit.collider && hit.collider->transform().IsChildOf(*target)) continue;
    reach = std::min(reach, hit.distance);
  }
  return pivot + dir * reach;
}

}  // namespace vigil
