#pragma once
// Anything that takes hits: every living entity and the hero's controller. Callers look it up
// on the object they touched (InterfaceOf<IDamagable> / a component scan) and never know which
// kind they hit.
namespace vigil {

class IDamagable {
 public:
  virtual ~IDamagable() = default;
  // Applies `damage` health points (>= 0; the hero truncates to whole points).
  virtual void TakeDamage(float damage) = 0;
};

// The first component of `obj`'s components that takes damage, or nullptr.
class GameObject;
IDamagable* FindDamagable(const GameObject& obj);

}  // namespace vigil
