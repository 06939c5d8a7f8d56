#pragma once
// A perspective camera looking along its transform's +Z. The scene is drawn by the current
// camera: the enabled camera on an active object with the highest depth (ties: the one tagged
// "MainCamera", then scene order). Camera::main() is the enabled camera tagged "MainCamera" on
// an active object; others (a fight camera) take its place by being the only active one or by
// a higher depth.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vigil {

class ClassBuilder;

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
};

class Camera : public Component {
 public:
  static Camera* main();     // nullptr when none
  static Camera* current();  // the camera that draws; nullptr when none

  // aspect = width / height of the target.
  Mat4 projectionMatrix(float aspect) const;
  // World to GL eye space (looking down -Z).
  Mat4 viewMatrix() const;
  Mat4 viewProjection(float aspect) const { return projectionMatrix(aspect) * viewMatrix(); }

  // Screen pixels have their origin at the bottom-left. z of the result: distance in front
  // of the camera in world units (negative: behind).
  Vec3 WorldToScreenPoint(const Vec3& world, int screenWidth, int screenHeight) const;
  Ray ScreenPointToRay(const Vec2& pixel, int screenWidth, int screenHeight) const;

  static void Reflect(ClassBuilder& b);

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  Color backgroundColor{0.02f, 0.03f, 0.08f, 1};
};

}  // namespace vigil
