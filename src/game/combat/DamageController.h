#pragma once
// Turns contacts into damage for the IDamagable on the same object: a trigger entry of a
// collider tagged `_hitTag` deals `_hitDamage`, at most once per cool-down of
// PlayerStats::DamageDelay (0.3 s of game time); a collision with a collider tagged "Water"
// deals WaterDamage (1000) at once, cool-down or not.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class IDamagable;

class DamageController : public Component {
 public:
  // What touching water costs any fighter, this one or a FightController without a
  // DamageController beside it: one figure for the whole city, as water is one rule of the world.
  static constexpr float WaterDamage = 1000;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

  bool isDamaged() const { return _isDamaged; }

  static void Reflect(ClassBuilder& b);

 private:
  IDamagable* Entity() const;

  float _hitDamage = 10;    // per accepted contact (tunable)
  std::string _hitTag;      // tag of the colliders that hurt (tunable)
  Ref<Component> _entity;   // the damage receiver on this object (Awake)
  float _damageTimer = 0;   // remaining cool-down, seconds
  bool _isDamaged = false;  // the cool-down runs
};

}  // namespace vigil
