/*
 * Runs one fighter's melee state. Requests such as Hit, Block and Move act only from states that
 * allow them and change state through SwitchState, which sets the animator and the hit volumes
 * before it stores the new state. Hit numbers each swing and switches on one volume; the fighter
 * touched by that volume checks the number in its own OnTriggerEnter, starts its reaction and
 * damages its own entity. Awake has to run first, because it looks up the components and hashes
 * the animator names the rest relies on. Without an animator or entity, the steps that need it are
 * skipped.
 */
#include "game/combat/FightController.h"

#include <cmath>

#include "game/combat/DamageController.h"
#include "game/combat/IDamagable.h"
#include "game/hero/TargetsScaner.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"

namespace vigil {

void FightController::Reflect(ClassBuilder& b) {
  b.Field("_attackDamage", &FightController::_attackDamage, 0, 1e6)
      .Field("_fightBoolName", &FightController::_fightBoolName)
      .Field("_blockBoolName", &FightController::_blockBoolName)
      .Field("_hitTriggerName", &FightController::_hitTriggerName)
      .Field("_hitTypeName", &FightController::_hitTypeName)
      .Field("_moveBoolName", &FightController::_moveBoolName)
      .Field("_moveDirectionName", &FightController::_moveDirectionName)
      .Field("_damageTriggerName", &FightController::_damageTriggerName)
      .Field("_hitsInfo", &FightController::_hitsInfo)
      .Field("HitColliders", &FightController::HitColliders)
      .Field("_enemyHitTag", &FightController::_enemyHitTag)
      .Method("Hit", &FightController::Hit)
      .Method("SetFightIdleAnim", &FightController::SetFightIdleAnim)
      .Method("OnHitAnimEnd", &FightController::OnHitAnimEnd)
      .Method("OnDamageAnimEnd", &FightController::OnDamageAnimEnd);
}

void FightController::Awake() {
  // Spelled out only for a message: a spawn wakes one of these, and the path costs.
  auto where = [this] { return "FightController on '" + gameObject().Path() + "': "; };
  _trns = &transform();
  _anim = GetComponent<Animator>();
  _scaner = GetComponent<TargetsScaner>();
  // The first match in component order wins, so with two IDamagable components on the object only
  // the earlier one takes damage.
  for (auto& c : gameObject().components()) {
    if (dynamic_cast<IDamagable*>(c.get())) {
      _entity = c.get();
      break;
    }
  }
  // Both would hear the same splash; the damage controller's rule is the one that counts.
  _handsOverWater = GetComponent<DamageController>() == nullptr;
  // Hashed once here: changing a name field after Awake does not change the animator parameter in
  // use.
  _fightBoolHash = Animator::StringToHash(_fightBoolName);
  _blockBoolHash = Animator::StringToHash(_blockBoolName);
  _hitTriggerHash = Animator::StringToHash(_hitTriggerName);
  _hitTypeHash = Animator::StringToHash(_hitTypeName);
  _moveBoolHash = Animator::StringToHash(_moveBoolName);
  _moveDirHash = Animator::StringToHash(_moveDirectionName);
  _damageTriggerHash = Animator::StringToHash(_damageTriggerName);

  if (!_entity) Log::Error(where() + "no IDamagable on the object");
  if (!_anim) Log::Error(where() + "no Animator on the object");
  if (_hitsInfo.empty()) Log::Error(where() + "_hitsInfo is empty; this fighter cannot attack");
  for (size_t i = 0; i < _hitsInfo.size(); ++i) {
    if (!ColliderIndexValid(_hitsInfo[i].ActiveColliderIndex)) {
      Log::Error(where() + "_hitsInfo[" + std::to_string(i) + "].ActiveColliderIndex " +
                 std::to_string(_hitsInfo[i].ActiveColliderIndex) + " is outside HitColliders (" +
                 std::to_string(HitColliders.size()) + ")");
    }
  }
}

Animator* FightController::Anim() const { return _anim.get(); }

// Cast on each call because the Ref holds the component, not the interface. A null component casts
// to null, so callers test only this result.
IDamagable* FightController::Entity() const { return dynamic_cast<IDamagable*>(_entity.get()); }

bool FightController::ColliderIndexValid(int i) const {
  return i >= 0 && static_cast<size_t>(i) < HitColliders.size();
}

// Checks no transition; callers decide whether the change is allowed. _state is stored last, so a
// SetHitColliders override called from here still sees the old state.
void FightController::SwitchState(FighterStates state) {
  Animator* anim = Anim();
  switch (state) {
    case FighterStates::Normal:
      if (anim) {
        anim->SetBool(_moveBoolHash, false);
        anim->SetBool(_blockBoolHash, false);
        // Drops an attack trigger the animator has not consumed yet, so a swing that is already
        // over cannot start late.
        anim->ResetTrigger(_hitTriggerHash);
      }
      SetHitColliders(false, 0);
      break;
    case FighterStates::Damaged:
      if (anim) anim->SetBool(_moveBoolHash, false);
      // A fighter hit in mid-punch loses its active volume here, so the interrupted punch cannot
      // land during the reaction.
      SetHitColliders(false, 0);
      if (anim) anim->SetTrigger(_damageTriggerHash);
      break;
    case FighterStates::Blocking:
      if (anim) anim->SetBool(_blockBoolHash, true);
      break;
    case FighterStates::Attacking:
    case FighterStates::Dead:
      break;
  }
  _state = state;
}

void FightController::Face(const Transform& target) {
  Transform& self = transform();
  Vec3 to = target.position() - self.position();
  to.y = 0;
  // The limit is a squared length: closer than 0.0001 on the ground plane there is no usable
  // direction to normalize, so the rotation stays.
  if (glm::dot(to, to) < 1e-8f) return;
  self.SetRotation(math::LookRotation(glm::normalize(to), math::Up()));
}

// The enemy is stored whether the fight starts or ends, and Move faces whatever is stored without
// looking at _isFight. Ending goes through Normal's entry actions, which clear the step, the guard
// and a pending attack.
void FightController::StartFight(bool start, Transform* enemy) {
  _isFight = start;
  _enemyTrns = enemy;
  if (Animator* anim = Anim()) anim->SetBool(_fightBoolHash, start);
  if (!start) SwitchState(FighterStates::Normal);
}

void FightController::Hit() {
  if (_state != FighterStates::Normal || _hitsInfo.empty()) return;
  SwitchState(FighterStates::Attacking);
  // Raised before the volume goes on, so contacts of this attack carry the new number. After swing
  // 4 this one is 5, and an opponent who recorded 4 can be hurt again.
  ++_swing;
  const FightAnimation& attack =
      _hitsInfo[static_cast<size_t>(Random::Range(0, static_cast<int>(_hitsInfo.size())))];
  Animator* anim = Anim();
  if (anim) {
    anim->SetTrigger(_hitTriggerHash);
    anim->SetInteger(_hitTypeHash, attack.HitTypeIndex);
  }
  SetHitColliders(true, attack.ActiveColliderIndex);
  if (_isFight) {
    // An earlier step may have left root motion on; in a fight the punch clip must not carry the
    // fighter along.
    if (anim) anim->SetApplyRootMotion(false);
    if (Transform* enemy = _enemyTrns.get()) Face(*enemy);
  } else if (TargetsScaner* scaner = _scaner.get()) {
    if (Transform* target = scaner->GetClosestTarget()) Face(*target);
  }
}

void FightController::Block(bool block) {
  if (_state != FighterStates::Normal && _state != FighterStates::Blocking) return;
  // Only a repeated raise stops here. Lowering from Normal goes on and just repeats Normal's entry
  // actions.
  if (_state == FighterStates::Blocking && block) return;
  SwitchState(block ? FighterStates::Blocking : FighterStates::Normal);
}

void FightController::Move(bool move, int direction) {
  if (_state != FighterStates::Normal) return;
  if (Transform* enemy = _enemyTrns.get()) Face(*enemy);
  Animator* anim = Anim();
  if (anim) anim->SetApplyRootMotion(move);
  if (!move) {
    // The state is Normal already; entering it again is what clears the move bool.
    SwitchState(FighterStates::Normal);
    return;
  }
  if (anim) {
    anim->SetBool(_moveBoolHash, true);
    anim->SetInteger(_moveDirHash, direction);
  }
}

void FightController::SetFightIdleAnim(bool fight) {
  if (Animator* anim = Anim()) anim->SetBool(_fightBoolHash, fight);
}

void FightController::OnHitAnimEnd() {
  if (_state == FighterStates::Attacking) SwitchState(FighterStates::Normal);
}

void FightController::OnDamageAnimEnd() {
  if (_state == FighterStates::Damaged) SwitchState(FighterStates::Normal);
}

void FightController::SetHitColliders(bool enable, int colliderIndex) {
  if (enable) {
    if (!ColliderIndexValid(colliderIndex)) return;  // reported at set-up
    if (GameObject* volume = HitColliders[static_cast<size_t>(colliderIndex)].get())
      volume->SetActive(true);
    return;
  }
  // Covers the whole list, so no caller has to remember which index the attack switched on.
  for (const Ref<GameObject>& r : HitColliders) {
    if (GameObject* volume = r.get()) volume->SetActive(false);
  }
}

void FightController::OnTriggerEnter(Collider& other) {
  if (_state == FighterStates::Damaged || _state == FighterStates::Blocking ||
      _state == FighterStates::Dead)
    return;
  if (!other.CompareTag(_enemyHitTag)) return;
  if (FightController* attacker = other.gameObject().GetComponentInParent<FightController>()) {
    // After a hit from attacker A on swing 5, another contact with A on 5 is ignored, while A on 6
    // counts. A volume with no FightController above it has no swing number, so this test never
    // drops its contacts.
    if (attacker == _lastAttacker.get() && attacker->_swing == _lastSwing) return;
    _lastAttacker = attacker;
    _lastSwing = attacker->_swing;
  }
  // The reaction starts before the damage is passed on, so a state set while TakeDamage runs is
  // not overwritten by Damaged.
  if (_isFight) SwitchState(FighterStates::Damaged);
  if (IDamagable* entity = Entity()) entity->TakeDamage(_attackDamage);
}

void FightController::OnCollisionEnter(const Collision& collision) {
  // Neither the fighter's state nor a swing number is looked at, so each new collision with water
  // costs WaterDamage again.
  if (!_handsOverWater || !collision.collider || !collision.collider->CompareTag("Water")) return;
  if (IDamagable* entity = Entity()) entity->TakeDamage(DamageController::WaterDamage);
}

}  // namespace vigil
