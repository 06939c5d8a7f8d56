#pragma once
// Vector and rotation helpers. Conventions: +X right, +Y up, +Z forward; angles in degrees;
// Euler angles apply Z, then X, then Y (yaw last), as a third-person game expects.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vigil {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  Vec4 vec() const { return {r, g, b, a}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace math {

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Right() { return {1, 0, 0}; }

// Rotation from Euler angles in degrees (z, then x, then y).
Quat Euler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 ToEuler(const Quat& q);
// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up());
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to 0..1
Quat AngleAxis(float degrees, const Vec3& axis);
float Angle(const Quat& a, const Quat& b);  // degrees, 0..180
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance);
float MoveTowards(float from, float to, float maxDelta);
float Lerp(float a, float b, float t);  // t clamped
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);  // t clamped
float Clamp01(float v);
float DeltaAngle(float from, float to);  // shortest signed difference, degrees
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);  // degrees
float AngleBetween(const Vec3& from, const Vec3& to);  // degrees, 0..180
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
Vec3 ClampMagnitude(const Vec3& v, float max);

// Inverse trigonometry (radians) that gives the same float on every architecture, for whatever
// the simulation or the generated content reads. glibc's acosf, asinf, atanf, atan2f (and tanf)
// round differently on x86-64 and aarch64 (its aarch64 build fuses multiply-adds in them); its
// double versions rounded to float agree on both, with or without the CPU's FMA. The float
// sine, cosine, exp, log and pow already agree. Math.cpp also defines the C library's acosf,
// asinf, atanf, atan2f and tanf as these, for what calls them directly (Bullet, glm).
float Acos(float x);
float Asin(float x);
float Atan2(float y, float x);

}  // namespace math
}  // namespace vigil
