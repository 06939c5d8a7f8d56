#pragma once
// Base of every character that can be hurt and killed (civilians, thugs, mission enemies): a
// district entity with health, an overhead health bar, a navigation agent that walks it between
// its district's waypoints, and a ragdoll that takes over when it dies. While alive it is met
// (by rays, sweeps, fists, the hero) through the colliders on its own object, the live capsule
// with its kinematic body; the ragdoll's bodies and colliders below stay out of the physics
// world until death switches them on and the live capsule off.
//
// Death (once): the district is told, animator and agent stop, the ragdoll falls, the object is
// destroyed 5 s of game time later, the hero is paid Exp, the status and kill counters change
// (SetStatusPoints, the civilian rule here), a money pickup is dropped 0.05 above the body, and
// the body leaves its layer for layer 0. Any cause pays: punch, hook, water.
#include <vector>

#include "game/city/DistrictEntity.h"
#include "game/combat/IDamagable.h"
#include "platform/core/Object.h"

namespace vigil {

class Animator;
class ClassBuilder;
class Collider;
class NavMeshAgent;
class PlayerControl;
class Rigidbody;
class Slider;
class Transform;

class LivingEntity : public DistrictEntity, public IDamagable {
 public:
  float BodyLifetime = 5;         // seconds of game time from death to removal
  float StoppingDistance = 1.2f;  // navigation agent's, world units
  float MoneyDropHeight = 0.05f;

  Ref<Animator> Anim;               // own animator (Start)
  Ref<Transform> Tform;             // own transform (Awake)
  Ref<Transform> Player;            // the hero's transform (Start)
  Ref<PlayerControl> PlayerScript;  // the hero (Start)
  Ref<Slider> Healthbar;            // scene data: the world-space bar over the head
  float StartingHealth = 100;       // full health (tunable)
  float Health = 100;               // current health; StartingHealth from Start on
  float WalkSpeed = 2;              // agent speed while walking, units / s (tunable)
  float RunSpeed = 5;               // agent speed while running, units / s (tunable)
  bool Dead = false;
  float Exp = 0;  // experience paid to the hero at death (tunable)

  // The first rigid body of the ragdoll (hierarchy order); nullptr when there is none.
  Rigidbody* MainRig() const;
  // The navigation agent on this object, looked up once and cached.
  NavMeshAgent* NavAgent();

  void Awake() override;
  void Start() override;
  void TakeDamage(float damage) override;
  virtual void Die();
  // The status and kill-counter change of this kind of entity: a civilian costs 5 status and
  // counts one more civilian killed.
  virtual void SetStatusPoints();
  // false: every ragdoll body kinematic (animated) and out of the physics world with its solid
  // colliders, the live capsule in; true: the ragdoll physics-driven, the live capsule out.
  void EnableRigs(bool enable);

  static void Reflect(ClassBuilder& b);

 protected:
  // Records the waypoint; when the agent is enabled and on the mesh, resumes it towards it.
  void SetDestination(DistrictWaypoint* waypoint) override;
  void ShowHealthbar(bool show);

  std::vector<Ref<Rigidbody>> _rigs;          // the ragdoll's bodies, hierarchy order
  std::vector<Ref<Collider>> _rigColliders;   // their solid colliders
  std::vector<Ref<Collider>> _liveColliders;  // the colliders on the entity's own object
  Ref<Rigidbody> _liveBody;                   // the body on the entity's own object, if any
  Ref<NavMeshAgent> _navAgent;
};

}  // namespace vigil
