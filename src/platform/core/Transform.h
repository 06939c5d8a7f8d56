#pragma once
// Position, rotation and scale of a GameObject, local to its parent, with world values cached.
// Units: world units and degrees. Owned by its GameObject; reach it through a Ref across frames.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vigil {

class GameObject;

enum class Space { World, Self };

class Transform final : public Object {
 public:
  explicit Transform(GameObject* owner) : _owner(owner) {}

  GameObject& gameObject() const { return *_owner; }

  // Local values, relative to the parent.
  const Vec3& localPosition() const { return _localPosition; }
  const Quat& localRotation() const { return _localRotation; }
  const Vec3& localScale() const { return _localScale; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return math::ToEuler(_localRotation); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }
  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;

  Vec3 forward() const { return rotation() * math::Forward(); }
  Vec3 right() const { return rotation() * math::Right(); }
  Vec3 up() const { return rotation() * math::Up(); }
  void SetForward(const Vec3& f) { SetRotation(math::LookRotation(f)); }

  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const;

  void Translate(const Vec3& d, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void LookAt(const Vec3& worldTarget, const Vec3& up = math::Up());

  // Hierarchy. SetParent(nullptr) makes a root. worldPositionStays keeps the world pose.
  Transform* parent() const { return _parent; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  bool IsChildOf(const Transform& other) const;  // true for itself too
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int i) const { return _children.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return _children; }
  int GetSiblingIndex() const;
  // A child by name, or a path of names separated by '/'; nullptr when absent.
  Transform* Find(std::string_view path) const;
  Transform& root();

  // Bumped whenever the world pose of this transform changes (own or an ancestor's change).
  // Reading the stamp counts as reading the pose: any write after it, by anyone, gets a new one,
  // so a system that records the stamp right after writing the pose still sees a later write.
  uint64_t changeStamp() const {
    Refresh();
    return _stamp;
  }
  // The latest stamp handed out to any transform: while it stays the same, no transform's world
  // pose has changed since a reader last read it, so a system that read all of its transforms
  // may skip reading them again.
  static uint64_t latestStamp();
  // Asks the processor to fetch what reading the pose and stamp needs, ahead of a walk over many
  // transforms (the physics step's).
  void PrefetchPose() const { __builtin_prefetch(&_stamp); }

 private:
  friend class GameObject;
  void MarkDirty();
  void Refresh() const;
  void DetachFromParent();

  GameObject* _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vec3 _localPosition{0};
  Quat _localRotation{1, 0, 0, 0};
  Vec3 _localScale{1};
  // What reading a clean transform's pose and stamp touches sits together at the end.
  mutable Mat4 _world{1};
  mutable Quat _worldRotation{1, 0, 0, 0};
  mutable bool _dirty = true;
  uint64_t _stamp = 1;
};

}  // namespace vigil
