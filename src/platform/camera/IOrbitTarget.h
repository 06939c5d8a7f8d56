#pragma once
// What the orbit camera reads from the object it follows. The hero's controller implements it;
// the camera finds it among the components of its target's object every late step, so the
// platform never includes gameplay. A target without it counts as walking, not aiming and not
// sprinting.
namespace vigil {

class IOrbitTarget {
 public:
  virtual ~IOrbitTarget() = default;
  // While true the camera limits its pitch by flyMaxVerticalAngle instead of maxVerticalAngle.
  virtual bool IsFlying() const = 0;
  // While true the camera moves to its aiming offsets (aimPivotOffset, aimCamOffset).
  virtual bool IsAiming() const = 0;
  // While true the camera widens to sprintFOV.
  virtual bool IsSprinting() const = 0;
};

}  // namespace vigil
