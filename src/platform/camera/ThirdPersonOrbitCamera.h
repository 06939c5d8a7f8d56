#pragma once
// The third-person camera that follows the hero. It sits on the camera's own object (with the
// Camera whose field of view it drives) and, every late step, orbits its target by the frame's
// look input (Input::LookDelta: mouse, finger drag on free screen, gamepad right stick, input
// scripts), places itself at the target's pivot plus its offsets, and pulls in along a sphere
// cast so that no wall stands between the pivot and the lens. Only static colliders (no body)
// on collisionMask block it: characters, cars and the target never do.
//
// It reads the target through IOrbitTarget (on any component of the target's object): flying
// swaps the pitch limit, aiming moves to the aiming offsets, sprinting widens the view.
//
// Look speeds: look input arrives in degrees at the reference sensitivity
// (ReferenceLookSpeed = 100); the camera turns by input x speed / 100. The hero writes 100 when
// not aiming and 30 while aiming on the device (400 / 200 inside the editor), so aiming turns
// at 0.3 of the plain rate. Positive look x turns right, positive y looks up.
//
// Units: world units, degrees, seconds of game time (nothing moves while time is stopped).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class IOrbitTarget;
class Transform;

class ThirdPersonOrbitCamera final : public Component {
 public:
  static constexpr float ReferenceLookSpeed = 100;
  static constexpr float PitchReturnSpeed = 120;  // degrees / s down to a lowered pitch limit

  static void Reflect(ClassBuilder& b);

  // --- settings (scene data; the hero writes the aiming speeds and aimCamOffset's depth) ---
  Ref<Transform> player;                // the followed target
  Vec3 pivotOffset{0, 1.7f, 0};         // pivot above the target, in the camera's yaw frame
  Vec3 camOffset{0.5f, 0.2f, -3.5f};    // lens from the pivot, in the camera's view frame
  Vec3 aimPivotOffset{0.5f, 1.6f, 0};   // the same two while the target aims
  Vec3 aimCamOffset{0.3f, 0.1f, -1};    // z: the depth (the hero backs it to -5 while pulled)
  float horizontalAimingSpeed = 100;    // yaw, degrees per second at full look deflection
  float verticalAimingSpeed = 100;      // pitch, the same
  float maxVerticalAngle = 30;          // highest pitch up while walking [Limit: >= min]
  float flyMaxVerticalAngle = 60;       // highest pitch up while flying
  float minVerticalAngle = -60;         // lowest pitch (looking down)
  float smooth = 10;                    // offset and field-of-view easing rate, 1 / s
  float sprintFOV = 80;                 // vertical field of view while sprinting, degrees
  float collisionRadius = 0.2f;         // radius of the keep-out sphere cast [Limit: > 0]
  uint32_t collisionMask = ~(1u << 2);  // layers that block the lens (not "Ignore Raycast")

  void SetTarget(Transform* target);
  // Puts the camera behind the target at once, yaw from the target, level pitch, offsets
  // settled (used on Start and after a teleport).
  void ResetView();

  float angleH() const { return _angleH; }  // yaw, degrees in [0, 360)
  float angleV() const { return _angleV; }  // pitch, degrees, positive up, within the limits

  void Start() override;
  void LateUpdate() override;

 private:
  const IOrbitTarget* FindTarget() const;
  // Applies one frame's look (degrees at the reference speed): yaw wrapped, pitch limited.
  void Turn(const Vec2& look, bool flying, float dt);
  // The lens position from `pivot` towards `wanted`, pulled in before anything that blocks it.
  Vec3 KeepOutOfWalls(const Vec3& pivot, const Vec3& wanted) const;
  void Place(const Vec3& targetPos);
  // Whether a lens at `p` would sit inside a static collider on collisionMask.
  bool Buried(const Vec3& p) const;

  float _angleH = 0, _angleV = 0;
  Vec3 _smoothPivot{0}, _smoothCam{0};
  float _defaultFov = 60;
  bool _placed = false;
  Vec3 _clearLens{0};  // the last lens that was not inside a wall
  bool _hasClearLens = false;
};

}  // namespace vigil
