#pragma once
// The melee core of every fighter (the hero and every thug or mission enemy): the FighterStates
// machine, the animator parameters of attacks, guard, steps and hit reactions, the hit volumes
// that carry a punch to the opponent, and the rule that turns an opponent's hit volume touching
// this fighter into damage for its own IDamagable.
//
// Inside a fight (StartFight(true, enemy)) the fighter faces its opponent and a hit that gets
// through plays the hit reaction (Damaged); outside one a punch turns to the closest target the
// TargetsScaner finds and a hit only costs health.
//
// Requests that do not fit the state are ignored without a report: attacking while not Normal,
// guarding while attacking or hurt, stepping while not Normal. Every state change goes through
// SwitchState, which holds the entry actions (an attack's own start has none: Hit sets up the
// swing itself).
//
// An attack ends when the animator leaves its attack state (HitBehaviour) or a clip event calls
// OnHitAnimEnd; a hit reaction likewise (DamageBehaviour, OnDamageAnimEnd). Each hands control
// back only from the state it ends, so an attack cut short by a hit does not also end the
// hit reaction that replaced it.
//
// Scene data: _attackDamage, the seven animator names, _hitsInfo, HitColliders, _enemyHitTag.
// Faults (logged once at set-up, play goes on): no IDamagable or no Animator beside it, an
// empty _hitsInfo (the fighter never attacks), an ActiveColliderIndex outside HitColliders (that
// attack switches no hit volume on).
#include <string>
#include <vector>

#include "game/combat/FightAnimation.h"
#include "game/combat/FighterStates.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class Animator;
class ClassBuilder;
class GameObject;
class IDamagable;
class TargetsScaner;
class Transform;

class FightController : public Component {
 public:
  // The hit volumes (objects with trigger colliders tagged for the opponents' side), each
  // switched on by the attacks that name its index (tunable).
  std::vector<Ref<GameObject>> HitColliders;

  FighterStates CurrentState() const { return _state; }
  float AttackDamage() const { return _attackDamage; }
  // Free to act: Normal or Blocking, not mid-attack, hurt or dead. A punch may be asked for, but
  // Hit starts one only from Normal: a raised guard has to come down (Block(false)) first, so a
  // blocking fighter asked to punch keeps blocking.
  bool CanHit() const {
    return _state == FighterStates::Normal || _state == FighterStates::Blocking;
  }
  bool IsFight() const { return _isFight; }
  Transform* Enemy() const { return _enemyTrns.get(); }

  // A fight against `enemy` starts (the "Fight" stance on) or ends (stance off, back to Normal).
  void StartFight(bool start, Transform* enemy);
  // Starts a random attack of _hitsInfo from Normal; otherwise nothing.
  void Hit();
  // Guard up (from Normal) or down (from Blocking or Normal); otherwise nothing.
  void Block(bool block);
  // Steps towards (+1) or away from (-1) the opponent on the animation's root motion, or stops
  // stepping (move false); only from Normal. Always faces the opponent first.
  void Move(bool move, int direction);
  // The fight stance alone ("Fight" := fight), for enemies that wait their turn.
  void SetFightIdleAnim(bool fight);
  // The attack is over: Normal, if it is still Attacking.
  void OnHitAnimEnd();
  // The hit reaction is over: Normal, if it is still Damaged.
  void OnDamageAnimEnd();
  // enable: switch on HitColliders[colliderIndex], leaving the others; !enable: switch every
  // hit volume off (the index is ignored).
  virtual void SetHitColliders(bool enable, int colliderIndex);

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

  static void Reflect(ClassBuilder& b);

 protected:
  void SwitchState(FighterStates state);
  // Turns to look at `target` about the vertical axis only.
  void Face(const Transform& target);
  Animator* Anim() const;
  bool ColliderIndexValid(int colliderIndex) const;

  FighterStates _state = FighterStates::Normal;
  float _attackDamage = 10;  // damage this fighter takes from each opponent hit (tunable)
  std::string _fightBoolName = "Fight";
  std::string _blockBoolName = "Block";
  std::string _hitTriggerName = "Hit";
  std::string _hitTypeName = "HitType";
  std::string _moveBoolName = "FightMove";
  std::string _moveDirectionName = "FightMoveDirection";
  std::string _damageTriggerName = "Damage";
  std::vector<FightAnimation> _hitsInfo;  // the attack variants (tunable; at least one)
  std::string _enemyHitTag;               // tag of the opponents' hit volumes (tunable)
  Ref<Transform> _enemyTrns;
  Ref<Transform> _trns;
  Ref<Animator> _anim;
  Ref<TargetsScaner> _scaner;
  Ref<Component> _entity;  // the IDamagable beside this controller
  int _fightBoolHash = 0, _blockBoolHash = 0, _hitTriggerHash = 0, _hitTypeHash = 0,
      _moveBoolHash = 0, _moveDirHash = 0, _damageTriggerHash = 0;
  bool _isFight = false;
  // Each attack is a new swing; a fist that leaves the opponent and touches him again in the
  // same swing (a turn, a step, the fight starting mid-punch) does not hurt him twice.
  unsigned _swing = 0;

 private:
  Ref<FightController> _lastAttacker;  // whose swing hurt this fighter last, and which one
  unsigned _lastSwing = 0;
  IDamagable* Entity() const;
  bool _handsOverWater = true;  // false when a DamageController beside it deals the water damage
};

}  // namespace vigil
