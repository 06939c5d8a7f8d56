#pragma once
// The hero's controller on the hero's root object, reached through PlayerControl::Instance (set
// when it wakes, cleared when it is destroyed; one per game scene).
//
// It owns the hero's state machine (CharacterStates), reads the movement stick, turns and moves
// the main rigid body (root motion on the ground, forces in flight) and keeps the animator, the
// wings, the blob shadow and the fight button in step with the state. Aiming, the hook's side,
// damage, death and the level-up effect are further operations here. Health and armor live in
// PlayerStats.
//
// Locked states (Shooting, Fighting, Dead): no input is read and the controller moves nothing;
// the last stick values stay stored and apply again when the state unlocks.
//
// Every change of state goes through CheckState (where a trigger leads from the current state)
// and SwitchState (the entry actions). Dead is never left: the hero comes back only with the
// game scene, which a reload or a revive loads again; a hook shot or a fight that ends after
// the death still undoes its own effects (the frozen pose, root motion) but not the state.
//
// Steps: Awake sets Instance, finds the companions and switches the ragdoll off; Start enters
// Normal; Update reads the stick and runs the sprint timer; FixedUpdate moves and turns.
// Scene data: see docs/hero.md.
#include <vector>

#include "game/combat/IDamagable.h"
#include "platform/camera/IOrbitTarget.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneSingleton.h"

namespace vigil {

class Animator;
class ClassBuilder;
class Collider;
class FightController;
class FixedJoint;
class GameObject;
class Rigidbody;
class ThirdPersonOrbitCamera;
class Transform;
class WingsController;

class PlayerControl : public Component, public IDamagable, public IOrbitTarget, public SceneSingleton<PlayerControl> {
 public:
  enum class CharacterStates : int {
    Normal = 0,
    Fly = 1,
    Aim = 2,
    Shooting = 3,
    Falling = 4,
    Fighting = 5,
    Dead = 6
  };


  float LevelUpEffectTime = 4;     // seconds of game time
  float DieDelay = 2;              // seconds from death to the death panel
  float MoveThreshold = 0.1f;      // stick deflection that counts as moving
  float EdgeThreshold = 0.9f;      // beyond it the hero does not straighten up
  float GroundProbeLift = 0.1f;    // ray start above the feet
  float GroundProbeLength = 0.2f;  // ray length, world down
  float FlyForceScale = 5000;
  static constexpr float FlyForceStep = 0.02f;  // seconds: the fixed step flight was tuned at
  float HookedCamDepth = -5;                    // aimCamOffset.z while the hook pulls the hero
  float AimCamDepth = -1;

  // --- tunables (scene data; defaults here) ---
  float WalkSpeed = 0.15f;                // animator speed for walking
  float RunSpeed = 1;                     // animator speed for running
  float SprintSpeed = 2;                  // animator speed for sprinting
  float FlySpeed = 4;                     // flight force factor
  float TurnSmoothing = 3;                // turn rate factor outside aiming, 1 / s
  float AimTurnSmoothing = 15;            // turn rate factor while aiming, 1 / s
  float SpeedDampTime = 0.1f;             // damping of the animator's "Speed", seconds
  Ref<ThirdPersonOrbitCamera> CamScript;  // scene data: the camera that follows the hero
  Ref<WingsController> Wings;             // scene data: the wings

  // --- read by others ---
  CharacterStates state() const { return _state; }
  bool IsDead() const { return _state == CharacterStates::Dead; }
  bool IsFlying() const override { return _state == CharacterStates::Fly; }
  bool IsAiming() const override { return _state == CharacterStates::Aim; }
  bool IsSprinting() const override { return _isSprinting; }
  bool isMoving() const { return _isMoving; }
  Rigidbody* HookBone() const;       // the ragdoll bone the hook holds
  Rigidbody* MainRig() const;        // the main body on the root
  FightController* Fighter() const;  // the hero's fighter controller, or nullptr
  bool IsGrounded() const;           // ray from 0.1 above the feet, 0.2 down, triggers ignored

  // --- locomotion ---
  // Fly toggle (HUD button, F key): Normal/Aim/Falling -> Fly; Fly -> Normal on the ground, else
  // Falling, levelling the pitch. Nothing in the locked states.
  void SetFly();

  // --- aiming and the hook ---
  // Aim (true) or back to Normal (false). Nothing in the locked states. Acts on the value given,
  // not as a toggle. The hook gear, root motion, camera speeds, the "Aim" bool and the HUD's aim
  // elements follow the state (Aim and Shooting aim), so any way out of aiming (flight, a fight,
  // death) takes them along.
  void SetAim(bool aim);
  // Normal -> SetAim(true); Aim -> SetAim(false); otherwise nothing (HUD button, E key).
  void SwitchAim();
  // The hook's shot starts (Shooting, animator frozen) or ends (Aim, animator running).
  void OnShot(bool shot);
  // The hook starts or stops pulling the hero: the ragdoll simulates hanging from the hook
  // bone with the main body tied to it, the camera backs off, the shadow hides.
  void OnGetHooked(bool hooked);

  // --- fights ---
  // A punch outside a fight (the dark fight button): the fighter controller's Hit() when it
  // can hit, and the PlayerHit sound either way. Nothing in Shooting, Fighting or Dead.
  void SetFight();
  // Forwards to the fighter controller: SetHitColliders(enable, 0).
  void SetHitColliders(bool enable);
  // A fight starts (through Normal to Fighting, facing `enemy` when it still exists) or ends
  // (Normal, root motion back on). Called by the fight manager at both ends of a fight.
  void OnFight(bool fight, Transform* enemy = nullptr);

  // --- damage, death, progression ---
  // Whole points (truncated): armor takes the whole hit while it is 1 or more (floored at 0,
  // nothing carries to health), else health; health below 1 kills. Ignored once dead.
  void TakeDamage(float damage) override;
  // A level was gained (PlayerStats::LevelGained, for the current hero): refills current
  // health, shows the level-up effect and hides it again 4 seconds of game time later.
  void OnLevelUp();
  // Current health := maximum health; the HUD's health bar is refreshed when a HUD exists.
  // Also used by aid kits.
  void RestoreHealth();

  // Names the state for the state dump ("Normal", "Fly", ...).
  static const char* StateName(CharacterStates s);

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder& b);

 private:
  void OnLevelGained(int level);  // PlayerStats::LevelGained: OnLevelUp() when this is Instance

  // What asks the state machine to move.
  enum class StateTrigger {
    Start,         // the component's first frame
    FlyButton,     // SetFly
    Landed,        // the physics step while falling (the ground probe decides)
    AimOn,         // SetAim(true)
    AimOff,        // SetAim(false)
    ShotStarted,   // OnShot(true)
    ShotEnded,     // OnShot(false)
    FightStarted,  // OnFight(true)
    FightEnded,    // OnFight(false)
    Died,          // health ran out
  };
  static bool IsLocked(CharacterStates s);
  // The state `trigger` leads to from the current one; false when it leads nowhere.
  bool CheckState(StateTrigger trigger, CharacterStates& next) const;
  // CheckState, then SwitchState; false (and nothing changed) when the trigger leads nowhere.
  bool Transition(StateTrigger trigger);
  void SwitchState(CharacterStates state);  // entry actions, then the new state
  void MovementManagement(float horizontal, float vertical, bool running, bool sprinting);
  void FlyManagement(float horizontal, float vertical);
  Vec3 Rotating(float horizontal, float vertical);
  void Repositioning();
  void Die();
  void OnDie();                 // delayed call
  void DisableLevelUpEffect();  // delayed call
  void SetCameraSpeeds(bool aim);
  void ShowAiming(bool aim);  // the aiming's gear, camera, animator bool and HUD, when it changes
  void SetRagdoll(bool simulate);
  Transform* CameraTransform();
  Animator* Anim() const;

  CharacterStates _state = CharacterStates::Normal;
  bool _aimShown = false;  // what ShowAiming last showed
  bool _isMoving = false;
  bool _isSprinting = false;
  float _speed = 0;
  Vec3 _lastDirection{0};
  Ref<Animator> _anim;
  int _speedFloat = 0, _hFloat = 0, _vFloat = 0, _aimBool = 0, _flyBool = 0, _groundedBool = 0,
      _dieTrigger = 0;
  Ref<Transform> _cameraTransform;
  float _h = 0, _v = 0;
  Ref<GameObject> _hookObject;   // scene data: the hook gear shown while aiming
  Ref<GameObject> _fightButton;  // scene data: the HUD's fight button, shown only in Normal
  float _sprintFactor = 2;
  Ref<Rigidbody> _hookBoneRig;  // scene data: the ragdoll bone the hook holds
  Ref<Rigidbody> _mainRig;
  Ref<Collider> _mainColl;
  std::vector<Ref<Rigidbody>> _rigs;  // ragdoll bodies
  std::vector<Ref<Collider>> _colls;  // ragdoll colliders
  Ref<Transform> _trns;
  Ref<FixedJoint> _fxdJoint;  // scene data: ties the main body to the ragdoll while pulled
  Ref<FightController> _fightController;  // the hero's PlayerFightController (Awake)
  Ref<GameObject> _shadow;                // scene data: the blob shadow
  Ref<GameObject> _levelUpEffect;         // scene data: the level-up effect
  float _timeToSprint = 5;                // seconds of held stick before sprinting (tunable)
  float _sprintTimer = 5;
};

}  // namespace vigil
