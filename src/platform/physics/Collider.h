#pragma once
// Base of the box, sphere, capsule and mesh colliders. A collider belongs to the nearest enabled
// Rigidbody on its own object or an ancestor (it becomes part of that body's shape); without one
// it is static and follows its transform. Triggers never push anything; they report overlaps
// (OnTriggerEnter/OnTriggerExit) with colliders where at least one side has a body.
// Enabled and active in the hierarchy = in the physics world. The shape uses the object's world
// scale at the moment it is built (re-enable the collider after scaling it at run time).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btCollisionShape;

namespace vigil {

class ClassBuilder;
class PhysicsWorld;
class Rigidbody;
struct PhysicsProxy;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;
  static void Reflect(ClassBuilder& b);

  bool isTrigger() const { return _isTrigger; }
  void SetTrigger(bool trigger);
  // Centre of the shape in the object's local space (scaled with the object).
  const Vec3& center() const { return _center; }
  void SetCenter(const Vec3& c);

  // The body this collider is part of, or nullptr when static (or not in the world).
  Rigidbody* attachedRigidbody() const { return _attached; }

  // Increases with each entry into the world (0 while out of it): the order notices and query
  // ties follow.
  uint32_t registrationOrder() const { return _seq; }

  // World-space axis-aligned bounds of the shape as last built; zero box when not in the world.
  void GetBounds(Vec3& min, Vec3& max) const;

  // Appends the collider's solid as world-space triangles (counter-clockwise seen from outside).
  // Round shapes give their bounding box. Used by the navigation mesh builder and tools.
  virtual void AppendTriangles(std::vector<Vec3>& verts, std::vector<uint32_t>& indices) const;

  // True when the world point lies inside the solid (rays starting inside a collider skip it).
  virtual bool ContainsPoint(const Vec3& worldPoint) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // A new Bullet shape for the given absolute world scale, centred on the shape's own origin (the
  // world adds `center`). Null with a logged error when the data cannot make a shape.
  virtual std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool onBody) const = 0;
  // Local half extents of the shape's bounding box about `center`, before scaling.
  virtual Vec3 LocalHalfExtents() const = 0;
  // Tells the world the shape must be rebuilt (called by setters of derived classes).
  void ShapeChanged();
  // The collider's frame: object world position/rotation plus the scaled centre.
  Mat4 ShapeToWorld() const;

 private:
  friend class PhysicsWorld;

  bool _isTrigger = false;
  Vec3 _center{0};

  // Kept by PhysicsWorld while the collider is in the world.
  PhysicsWorld* _world = nullptr;
  Rigidbody* _attached = nullptr;
  PhysicsProxy* _proxy = nullptr;  // own proxy (static or trigger), or the body's proxy
  std::unique_ptr<PhysicsProxy> _own;
  int _childIndex = -1;            // index in the body's compound, -1 when own proxy
  uint32_t _seq = 0;               // registration order; renewed on every (re)entry
  std::unique_ptr<btCollisionShape> _shape;
  Vec3 _builtScale{1};
  bool _placed = false;       // placed since it entered the world
  uint64_t _placedOwner = 0;  // instance id of the body it was placed on (0: static)
  bool _queuedDirty = false;
};

}  // namespace vigil
