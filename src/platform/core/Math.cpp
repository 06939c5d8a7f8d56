#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace vigil::math {

Quat Euler(const Vec3& d) {
  Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
  // The rightmost factor turns a vector first. ToEuler's matrix formulas hold only for this
  // product, so change both together.
  return qy * qx * qz;
}

static float Wrap360(float a) {
  // fmod keeps the sign of its dividend: -390 becomes -30, and the next line lifts it to 330.
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  if (a >= 360.f - 1e-4f) a = 0;  // keep -0.00001 from reading as 359.99999
  return a;
}

Vec3 ToEuler(const Quat& qIn) {
  // Rotation matrix of qy*qx*qz; x is asin(-m[2][1]) in glm's column-major layout.
  Quat q = glm::normalize(qIn);
  glm::mat3 m = glm::mat3_cast(q);
  float sx = std::clamp(-m[2][1], -1.f, 1.f);
  float x = Asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = Atan2(m[2][0], m[2][2]);
    z = Atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold all yaw into y
    y = Atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  Vec3 z = forward / len;
  // The cross products give a right-handed basis that becomes the matrix columns. Forward (1, 0,
  // 0) with up (0, 1, 0) gives x = (0, 0, -1) and y = (0, 1, 0), a yaw of 90 degrees.
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {  // forward parallel to up: any perpendicular will do
    // The axis is picked by z.y so that it is never nearly parallel to z, which would give another
    // zero cross product.
    x = glm::cross(std::fabs(z.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), z);
  }
  x = glm::normalize(x);
  Vec3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}

// glm::slerp step for step, with its arc cosine the one that is the same everywhere.
static Quat SlerpUnclamped(const Quat& x, const Quat& y, float a) {
  Quat z = y;
  float cosTheta = glm::dot(x, y);
  if (cosTheta < 0.f) {  // the short way round
    z = -y;
    cosTheta = -cosTheta;
  }
  if (cosTheta > 1.f - glm::epsilon<float>()) {
    return Quat(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a),
                glm::mix(x.z, z.z, a));
  }
  const float angle = Acos(cosTheta);
  return (std::sin((1.f - a) * angle) * x + std::sin(a * angle) * z) / std::sin(angle);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

float Angle(const Quat& a, const Quat& b) {
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  return 2.f * Acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle < 1e-5f) return to;
  return SlerpUnclamped(from, to, std::min(1.f, maxDegrees / angle));
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance) {
  Vec3 d = to - from;
  float len = glm::length(d);
  // The length test matters when maxDistance is negative: equal points would otherwise divide by
  // zero.
  if (len <= maxDistance || len < 1e-9f) return to;
  return from + d / len * maxDistance;
}

float MoveTowards(float from, float to, float maxDelta) {
  if (std::fabs(to - from) <= maxDelta) return to;
  return from + (to > from ? maxDelta : -maxDelta);
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

// The result lies in (-180, 180]. From 350 to 10, fmod gives -340 and adding 360 gives 20; an
// exact half turn comes out as +180 in both directions.
float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}

float AngleBetween(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-9f || lb < 1e-9f) return 0;
  return Acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  float a = AngleBetween(from, to);
  // Only the sign of the dot product counts, so axis need not be unit length. Parallel or opposite
  // vectors have a zero cross product and keep the positive angle.
  return glm::dot(axis, glm::cross(from, to)) < 0 ? -a : a;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Critically damped spring (Game Programming Gems 4, 1.10).
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  // A rational approximation of exp(-x). It stays between 0 and 1 for any x ≥ 0, so a long frame
  // damps more instead of diverging.
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step has passed the target. The result snaps to it and velocity becomes 0, which
  // prevents oscillation.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) {
  float l2 = glm::dot(n, n);
  if (l2 < 1e-12f) return v;
  // Dividing by the squared length lets n have any length: v = (1, 2, 3) and n = (0, 2, 0) give
  // (1, 0, 3).
  return v - n * (glm::dot(v, n) / l2);
}

Vec3 ClampMagnitude(const Vec3& v, float max) {
  float l = glm::length(v);
  return l > max && l > 0 ? v / l * max : v;
}

float Acos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
float Asin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
float Atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // namespace vigil::math

// The C library's own float entry points of the same functions, replaced in every program that
// links this library, so that what calls them without going through math:: computes alike on
// every architecture too: Bullet's constraints (btAcos, btAsin, btAtan2 in the cone-twist and
// hinge limits; Debian's shared build on the desktop binds to these as the static arm64 one does),
// glm's slerp and angles, std::acos(float) anywhere. A program's definition comes before the
// C library's for the program and for the shared libraries it loads (ELF symbol lookup order).
extern "C" {
float acosf(float x) noexcept { return vigil::math::Acos(x); }
float asinf(float x) noexcept { return vigil::math::Asin(x); }
float atan2f(float y, float x) noexcept { return vigil::math::Atan2(y, x); }
float atanf(float x) noexcept { return static_cast<float>(std::atan(static_cast<double>(x))); }
float tanf(float x) noexcept { return static_cast<float>(std::tan(static_cast<double>(x))); }
}
