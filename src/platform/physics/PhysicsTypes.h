#pragma once
// Values exchanged with the physics world: query results, contact notices, force modes and body
// constraints. Units: world units, seconds, kilograms, newtons.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace vigil {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// Every layer except "Ignore Raycast" (2): the mask queries use when none is given.
constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
constexpr uint32_t kAllLayers = ~0u;

// Whether a query reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

// Whether a query reports the colliders of rigidbodies (and the triggers riding on them). One
// that ignores them meets only the static world and brings no body up to date first, so it
// costs nothing for the crowd moving around it.
enum class QueryBodies { Hit, Ignore };

// How AddForce applies its vector.
enum class ForceMode {
  Force,           // newtons, spread over the next physics step (mass matters)
  Acceleration,    // world units / s^2 over the next step (mass ignored)
  Impulse,         // newton-seconds at once (mass matters)
  VelocityChange,  // world units / s at once (mass ignored)
};

// Rigidbody::constraints bits: world axes a body may not move along or turn about.
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2;
constexpr int FreezePositionY = 4;
constexpr int FreezePositionZ = 8;
constexpr int FreezeRotationX = 16;
constexpr int FreezeRotationY = 32;
constexpr int FreezeRotationZ = 64;
constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

// One hit of a ray or sweep. The pointers are valid until the end of the current frame step that
// produced them (hold a Ref<Collider> to keep one across frames).
struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, or nullptr (static)
  Vec3 point{0};                   // world; zero for sweep hits overlapping at the start
  Vec3 normal{0};                  // world, unit; points out of the hit collider
  float distance = 0;              // along the query from its origin; 0 for initial overlaps

  Transform* transform() const;    // the hit collider's transform
};

struct ContactPoint {
  Vec3 point{0};       // world
  Vec3 normal{0};      // world, unit; pushes thisCollider away from otherCollider
  float separation = 0;  // negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter hears: the other side of a new contact. Pointers are valid during the
// notice only.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, or nullptr
  GameObject* gameObject = nullptr;  // the other collider's object
  Transform* transform = nullptr;
  Vec3 relativeVelocity{0};  // other body's velocity minus this one's after the step, units/s
  std::vector<ContactPoint> contacts;
};

}  // namespace vigil
