/*
 * Sorts a character's physics parts into a live set and a ragdoll set at Start, and swaps the two
 * at death. Damage comes in through TakeDamage, which updates the bar and then either plays a hurt
 * sound or hands over to Die. Die can also be called directly, as the hook does, so it keeps its
 * own check against a second death. EnableRigs works on the lists that Start fills, so it has
 * nothing to switch before then.
 */
#include "game/combat/LivingEntity.h"

#include "game/audio/SoundManager.h"
#include "game/city/BaseDistrict.h"
#include "game/city/DistrictWaypoint.h"
#include "game/city/Mayor.h"
#include "game/hero/PlayerControl.h"
#include "game/hero/PlayerStats.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Slider.h"
#include "game/interface/UIManager.h"

namespace vigil {

namespace {
void PlaySound(SoundManager::SoundName s) {
  if (SoundManager::Instance) SoundManager::Instance->PlaySound(s);
}
}  // namespace

void LivingEntity::Reflect(ClassBuilder& b) {
  DistrictEntity::Reflect(b);
  b.Field("Healthbar", &LivingEntity::Healthbar)
      .Field("StartingHealth", &LivingEntity::StartingHealth, 1, 1e6)
      .Field("WalkSpeed", &LivingEntity::WalkSpeed)
      .Field("RunSpeed", &LivingEntity::RunSpeed)
      .Field("Exp", &LivingEntity::Exp, 0, 1e6)
      .Field("BodyLifetime", &LivingEntity::BodyLifetime, 0, 3600)
      .Field("StoppingDistance", &LivingEntity::StoppingDistance, 0, 100)
      .Field("MoneyDropHeight", &LivingEntity::MoneyDropHeight, -10, 10)
      .Method("TakeDamage", &LivingEntity::TakeDamage)
      .Method("Die", &LivingEntity::Die);
}

// Skips references that no longer resolve, so the result is the first ragdoll body that still
// exists. Before Start the list is empty and the result is nullptr.
Rigidbody* LivingEntity::MainRig() const {
  for (const Ref<Rigidbody>& r : _rigs) {
    if (Rigidbody* body = r.get()) return body;
  }
  return nullptr;
}

NavMeshAgent* LivingEntity::NavAgent() {
  // Only a found agent is cached; without one, every call searches again, so an agent added later
  // is still picked up.
  if (!_navAgent) _navAgent = GetComponent<NavMeshAgent>();
  return _navAgent.get();
}

void LivingEntity::Awake() {
  Tform = &transform();
  ShowHealthbar(false);
}

void LivingEntity::Start() {
  PlayerScript = PlayerControl::Instance;
  Player = PlayerControl::Instance ? &PlayerControl::Instance->transform() : nullptr;
  Health = StartingHealth;
  Anim = GetComponent<Animator>();
  _rigs.clear();
  _rigColliders.clear();
  _liveColliders.clear();
  for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>(true)) {
    // The body on the entity's own object carries its live capsule; the ragdoll is below it.
    if (&body->gameObject() == &gameObject()) {
      _liveBody = body;
      continue;
    }
    _rigs.emplace_back(body);
    for (Collider* c : body->gameObject().GetComponents<Collider>()) {
      // Trigger colliders on the bones are left out, so EnableRigs never changes them.
      if (!c->isTrigger()) _rigColliders.emplace_back(c);
    }
  }
  // Unlike the ragdoll's list, this one takes triggers too, so death switches those off together
  // with the capsule.
  for (Collider* c : gameObject().GetComponents<Collider>()) _liveColliders.emplace_back(c);
  if (NavMeshAgent* agent = NavAgent()) agent->SetStoppingDistance(StoppingDistance);
  // Has to come after the lists are filled, because it is what takes the bones out of the physics
  // world.
  EnableRigs(false);
}

void LivingEntity::ShowHealthbar(bool show) {
  if (Slider* bar = Healthbar.get()) bar->gameObject().SetActive(show);
}

void LivingEntity::TakeDamage(float damage) {
  if (Dead) return;
  // With StartingHealth 100, a hit of 30 leaves 70 and sets the bar to 0.7; a further hit of 80
  // gives -10, and Die runs and hides the bar again.
  Health -= damage;
  if (Slider* bar = Healthbar.get()) {
    // The slider clamps, so an overkill shows an empty bar rather than a negative one.
    bar->SetValue(StartingHealth > 0 ? Health / StartingHealth : 0);
    bar->gameObject().SetActive(true);
  }
  if (Health <= 0) {
    Die();
    return;
  }
  static constexpr SoundManager::SoundName kHurt[] = {SoundManager::SoundName::EnemyDamaged1,
                                                      SoundManager::SoundName::EnemyDamaged2,
                                                      SoundManager::SoundName::EnemyDamaged3};
  PlaySound(kHurt[Random::Range(0, 3)]);
}

void LivingEntity::Die() {
  if (Dead) return;
  if (BaseDistrict* district = DistrictParent.get()) district->OnEntityDisapeared(this);
  // The animator goes off before the ragdoll comes on, otherwise it would keep writing the bones'
  // poses against the physics.
  if (Animator* anim = Anim.get()) anim->SetEnabled(false);
  if (NavMeshAgent* agent = NavAgent()) agent->SetEnabled(false);
  ShowHealthbar(false);
  EnableRigs(true);
  Dead = true;
  // Removal is delayed by BodyLifetime, so the lines below still work on this object.
  Destroy(&gameObject(), BodyLifetime);

  PlayerStats::SetExp(PlayerStats::Exp() + Exp);
  if (UIManager::Instance) UIManager::Instance->SetExp();
  // Virtual, so each kind of entity applies its own change; UpdateStatus follows it so that the
  // interface is refreshed after the change.
  SetStatusPoints();
  if (UIManager::Instance) UIManager::Instance->UpdateStatus();

  if (Mayor* mayor = Mayor::Instance) {
    if (GameObject* money = mayor->MoneyPrefab.get()) {
      const Vec3 at = transform().position() + Vec3(0, MoneyDropHeight, 0);
      // The quaternion is the identity (w comes first): the pickup appears unrotated.
      Instantiate(*money, at, Quat(1, 0, 0, 0));
    } else {
      Log::Error("Mayor on '" + mayor->gameObject().Path() + "': MoneyPrefab is not set");
    }
  }
  gameObject().SetLayer(0);
  PlaySound(SoundManager::SoundName::EntityDie);
}

void LivingEntity::SetStatusPoints() {
  PlayerStats::SetStatus(PlayerStats::Status() - 5);
  PlayerStats::SetCivilianKilled(PlayerStats::SaturatingAdd(PlayerStats::CivilianKilled(), 1));
}

void LivingEntity::EnableRigs(bool enable) {
  // An animated ragdoll has nothing to do in the physics world: its bones leave it, and the
  // live capsule stands in for them until they take over.
  for (const Ref<Rigidbody>& r : _rigs) {
    if (Rigidbody* body = r.get()) {
      body->SetKinematic(!enable);
      body->SetEnabled(enable);
    }
  }
  for (const Ref<Collider>& r : _rigColliders) {
    if (Collider* c = r.get()) c->SetEnabled(enable);
  }
  // The live parts get the opposite value, so capsule and bones are not in the physics world
  // together, where they would overlap and push each other apart.
  for (const Ref<Collider>& r : _liveColliders) {
    if (Collider* c = r.get()) c->SetEnabled(!enable);
  }
  if (Rigidbody* live = _liveBody.get()) live->SetEnabled(!enable);
}

void LivingEntity::SetDestination(DistrictWaypoint* waypoint) {
  DistrictEntity::SetDestination(waypoint);
  NavMeshAgent* agent = NavAgent();
  // The waypoint is already recorded by now, even when null; only the agent's part is skipped. A
  // dead entity stops here too, since Die disabled its agent.
  if (!waypoint || !agent || !agent->isActiveAndEnabled() || !agent->isOnNavMesh()) return;
  agent->SetStopped(false);
  agent->SetDestination(waypoint->Position());
}

}  // namespace vigil
