/*
 * Turns stick input, button calls and hook, fight and damage events into one hero state, and
 * drives the body and animator to suit it. Each event becomes a trigger: Transition asks
 * CheckState for the next state, SwitchState runs its entry actions, and ShowAiming then brings
 * the aiming gear in line. Update stores the stick, the moving flag and the sprint flag;
 * FixedUpdate reads them and picks ground or flight movement by state, both turning the body
 * through Rotating. Awake must come first, as it fills the body lists, references and animator
 * hashes the rest relies on.
 */
#include "game/hero/PlayerControl.h"

#include <algorithm>
#include <cmath>

#include "game/audio/SoundManager.h"
#include "game/combat/FightController.h"
#include "game/hero/PlayerStats.h"
#include "game/hero/WingsController.h"
#include "game/interface/TimeStops.h"
#include "game/interface/UIManager.h"
#include "game/missions/QuestManager.h"
#include "platform/anim/Animator.h"
#include "platform/camera/ThirdPersonOrbitCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace vigil {

namespace {
using States = PlayerControl::CharacterStates;

// Does nothing in a scene without a sound manager, so callers need no check of their own.
void PlaySound(SoundManager::SoundName s) {
  if (SoundManager::Instance) SoundManager::Instance->PlaySound(s);
}

// An unset reference is skipped, so scene objects such as the shadow or the fight button may be
// left out.
void SetActive(const Ref<GameObject>& obj, bool active) {
  if (GameObject* g = obj.get()) g->SetActive(active);
}

// Compares the squared length, so 1e-12 means shorter than 1e-6. Callers test with it before
// normalizing, because normalizing a zero vector divides by zero and would feed NaN into forces
// and rotations.
bool IsZero(const Vec3& v) { return glm::dot(v, v) < 1e-12f; }

// Camera speeds (degrees per second at full look deflection): finer while aiming; the editor's
// mouse wants more.
struct CameraSpeeds {
  float aiming, normal;
};
constexpr CameraSpeeds kDeviceSpeeds{30, 100};
constexpr CameraSpeeds kEditorSpeeds{200, 400};
}  // namespace

// The strings are the names outside data and calls use, so renaming a member must leave them
// alone. "OnDie" and "DisableLevelUpEffect" are also the names passed to Invoke below and have to
// match those calls.
void PlayerControl::Reflect(ClassBuilder& b) {
  b.Field("WalkSpeed", &PlayerControl::WalkSpeed)
      .Field("RunSpeed", &PlayerControl::RunSpeed)
      .Field("SprintSpeed", &PlayerControl::SprintSpeed)
      .Field("FlySpeed", &PlayerControl::FlySpeed)
      .Field("TurnSmoothing", &PlayerControl::TurnSmoothing)
      .Field("AimTurnSmoothing", &PlayerControl::AimTurnSmoothing)
      .Field("SpeedDampTime", &PlayerControl::SpeedDampTime)
      .Field("_hookObject", &PlayerControl::_hookObject)
      .Field("_fightButton", &PlayerControl::_fightButton)
      .Field("CamScript", &PlayerControl::CamScript)
      .Field("_hookBoneRig", &PlayerControl::_hookBoneRig)
      .Field("_fxdJoint", &PlayerControl::_fxdJoint)
      .Field("Wings", &PlayerControl::Wings)
      .Field("_shadow", &PlayerControl::_shadow)
      .Field("_levelUpEffect", &PlayerControl::_levelUpEffect)
      .Field("_timeToSprint", &PlayerControl::_timeToSprint)
      .Field("LevelUpEffectTime", &PlayerControl::LevelUpEffectTime, 0, 3600)
      .Field("DieDelay", &PlayerControl::DieDelay, 0, 3600)
      .Field("MoveThreshold", &PlayerControl::MoveThreshold, 0, 1)
      .Field("EdgeThreshold", &PlayerControl::EdgeThreshold, 0, 1)
      .Field("GroundProbeLift", &PlayerControl::GroundProbeLift, 0, 10)
      .Field("GroundProbeLength", &PlayerControl::GroundProbeLength, 0, 10)
      .Field("FlyForceScale", &PlayerControl::FlyForceScale, 0, 1e6)
      .Field("HookedCamDepth", &PlayerControl::HookedCamDepth, -100, 100)
      .Field("AimCamDepth", &PlayerControl::AimCamDepth, -100, 100)
      .Method("SetFly", &PlayerControl::SetFly)
      .Method("SetAim", &PlayerControl::SetAim)
      .Method("SwitchAim", &PlayerControl::SwitchAim)
      .Method("OnShot", &PlayerControl::OnShot)
      .Method("OnGetHooked", &PlayerControl::OnGetHooked)
      .Method("SetFight", &PlayerControl::SetFight)
      .Method("SetHitColliders", &PlayerControl::SetHitColliders)
      .Method("TakeDamage", &PlayerControl::TakeDamage)
      .Method("OnLevelUp", &PlayerControl::OnLevelUp)
      .Method("RestoreHealth", &PlayerControl::RestoreHealth)
      .Method("DisableLevelUpEffect", &PlayerControl::DisableLevelUpEffect)
      .Method("OnDie", &PlayerControl::OnDie);
}

const char* PlayerControl::StateName(CharacterStates s) {
  switch (s) {
    case States::Normal:
      return "Normal";
    case States::Fly:
      return "Fly";
    case States::Aim:
      return "Aim";
    case States::Shooting:
      return "Shooting";
    case States::Falling:
      return "Falling";
    case States::Fighting:
      return "Fighting";
    case States::Dead:
      return "Dead";
  }
  // Reached just for a number outside the enum, such as a cast integer; the switch names every
  // declared state.
  return "?";
}

// Shared by Update, FixedUpdate, SetFight and CheckState, so a state added here loses stick,
// movement, punches and the fly and aim controls together.
bool PlayerControl::IsLocked(CharacterStates s) {
  return s == States::Shooting || s == States::Fighting || s == States::Dead;
}

Rigidbody* PlayerControl::HookBone() const { return _hookBoneRig.get(); }
Rigidbody* PlayerControl::MainRig() const { return _mainRig.get(); }
FightController* PlayerControl::Fighter() const { return _fightController.get(); }
Animator* PlayerControl::Anim() const { return _anim.get(); }

// ---------------------------------------------------------------- set-up

void PlayerControl::Awake() {
  Claim(this);
  // Paired with the Unsubscribe in OnDestroy; without that the event would keep a handler on a
  // destroyed hero.
  PlayerStats::LevelGained.Subscribe(this, &PlayerControl::OnLevelGained);
  _anim = GetComponent<Animator>();
  if (!_anim)
    Log::Error("PlayerControl on '" + gameObject().Path() + "': no Animator on the object");
  // Called for its side effect of caching the camera. If no camera exists yet the cache stays
  // empty and the next call from Rotating looks again.
  CameraTransform();
  // The names are hashed once here so that the per-step animator calls pass integers instead of
  // strings.
  _speedFloat = Animator::StringToHash("Speed");
  _hFloat = Animator::StringToHash("H");
  _vFloat = Animator::StringToHash("V");
  _aimBool = Animator::StringToHash("Aim");
  _flyBool = Animator::StringToHash("Fly");
  _groundedBool = Animator::StringToHash("Grounded");
  _dieTrigger = Animator::StringToHash("Die");
  // Flight multiplies its force by this ratio while sprinting: 2 / 1 = 2 with the defaults. A
  // RunSpeed of 0 would divide by zero, so it gives 1, no boost. It is worked out once; later
  // changes to either speed do not reach it.
  _sprintFactor = RunSpeed != 0 ? SprintSpeed / RunSpeed : 1;

  Rigidbody* mainRig = GetComponent<Rigidbody>();
  Collider* mainColl = GetComponent<Collider>();
  _mainRig = mainRig;
  _mainColl = mainColl;
  if (!mainRig)
    Log::Error("PlayerControl on '" + gameObject().Path() + "': no Rigidbody on the object");
  _rigs.clear();
  // The main body is kept out of the ragdoll list, otherwise SetRagdoll(false) would make it
  // kinematic and forces could no longer move the hero.
  for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>()) {
    if (body != mainRig) _rigs.emplace_back(body);
  }
  _colls.clear();
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>()) {
    // Triggers are left out as well, so switching the ragdoll on or off does not change whether
    // they are enabled.
    if (c != mainColl && !c->isTrigger()) _colls.emplace_back(c);
  }
  _trns = &transform();
  _fightController = GetComponent<FightController>();
  if (FightController* fighter = _fightController.get()) fighter->SetHitColliders(false, 0);

  // Has to follow the two loops above, because SetRagdoll works through the lists they fill.
  SetRagdoll(false);
  if (mainRig) mainRig->SetKinematic(false);
  if (mainColl) mainColl->SetEnabled(true);
  SetActive(_hookObject, false);
  // Starts from the scene's value, which may differ from the field's default of 5.
  _sprintTimer = _timeToSprint;
}

void PlayerControl::Start() {
  // The state is Normal already, but its entry actions (gravity, wings, shadow, fight button) have
  // not run yet. ShowAiming returns early here because nothing is shown, which is why the camera
  // speeds need their own call below.
  Transition(StateTrigger::Start);
  // The camera starts at the speeds of the not-aiming hero rather than at its own defaults.
  SetCameraSpeeds(false);
}

void PlayerControl::OnDestroy() {
  PlayerStats::LevelGained.Unsubscribe(this, &PlayerControl::OnLevelGained);
  Release(this);
}

// Prefers the hero's own orbit camera and falls back to the main camera. The result is cached, so
// a later change of CamScript is not noticed while the cached transform exists. Returns null when
// there is no camera, which Rotating handles.
Transform* PlayerControl::CameraTransform() {
  if (!_cameraTransform) {
    if (ThirdPersonOrbitCamera* cam = CamScript.get()) {
      _cameraTransform = &cam->transform();
    } else if (Camera* main = Camera::main()) {
      _cameraTransform = &main->transform();
    }
  }
  return _cameraTransform.get();
}

// Bones simulate with colliders on, or follow the animation as kinematic bodies with colliders
// off. The main body and main collider are in neither list and keep their settings.
void PlayerControl::SetRagdoll(bool simulate) {
  for (const Ref<Rigidbody>& r : _rigs) {
    if (Rigidbody* body = r.get()) body->SetKinematic(!simulate);
  }
  for (const Ref<Collider>& r : _colls) {
    if (Collider* c = r.get()) c->SetEnabled(simulate);
  }
}

// ---------------------------------------------------------------- state machine

bool PlayerControl::CheckState(StateTrigger trigger, CharacterStates& next) const {
  // Dead is never left: only a new game scene (a reload, or a revive, which reloads) brings the
  // hero back.
  if (_state == States::Dead) return false;
  // In the locked states the hero's own controls do nothing; the hook, the fight system and
  // damage still move him on.
  const bool controls = !IsLocked(_state);
  // A refused trigger may still have written `next`, so its value counts only when the result is
  // true.
  switch (trigger) {
    case StateTrigger::Start:
      next = States::Normal;
      return true;
    case StateTrigger::FlyButton:
      // The ground probe runs just when leaving flight: within reach of the ground the hero goes
      // straight to Normal, higher up he falls first and Landed finishes the job.
      next = _state != States::Fly ? States::Fly : IsGrounded() ? States::Normal : States::Falling;
      return controls;
    case StateTrigger::Landed:
      next = States::Normal;
      // FixedUpdate sends this trigger on each unlocked step; testing the state first means the
      // ray is cast only while falling.
      return _state == States::Falling && IsGrounded();
    case StateTrigger::AimOn:
      next = States::Aim;
      return controls;
    case StateTrigger::AimOff:
      next = States::Normal;
      return controls;
    case StateTrigger::ShotStarted:
      next = States::Shooting;
      return true;
    case StateTrigger::ShotEnded:
      next = States::Aim;
      return true;
    case StateTrigger::FightStarted:
      next = States::Fighting;
      return true;
    case StateTrigger::FightEnded:
      next = States::Normal;
      return true;
    case StateTrigger::Died:
      next = States::Dead;
      return true;
  }
  return false;
}

bool PlayerControl::Transition(StateTrigger trigger) {
  CharacterStates next = _state;
  // The next state is settled before the detour through Normal below, so that detour cannot change
  // where the trigger leads.
  if (!CheckState(trigger, next)) return false;
  // A fight first brings the hero to his feet: wings folded, gravity on, shadow shown.
  if (trigger == StateTrigger::FightStarted) SwitchState(States::Normal);
  SwitchState(next);
  return true;
}

// There are no exit actions: Normal, Fly and Falling each set gravity, the fly bool, shadow, wings
// and fight button in full, so it does not matter which state came before. A new movement state
// should set all of these too.
void PlayerControl::SwitchState(CharacterStates state) {
  Rigidbody* body = _mainRig.get();
  Animator* anim = Anim();
  WingsController* wings = Wings.get();
  switch (state) {
    case States::Normal:
      if (body) body->SetUseGravity(true);
      if (anim) {
        anim->SetBool(_flyBool, false);
        anim->SetBool(_groundedBool, true);
      }
      SetActive(_shadow, true);
      if (wings) wings->SetWings(false);
      SetActive(_fightButton, true);
      break;
    case States::Fly:
      if (body) body->SetUseGravity(false);
      if (anim) anim->SetBool(_flyBool, true);
      SetActive(_shadow, false);
      if (wings) wings->SetWings(true);
      SetActive(_fightButton, false);
      break;
    case States::Falling:
      if (body) body->SetUseGravity(true);
      if (anim) anim->SetBool(_flyBool, false);
      SetActive(_shadow, false);
      if (wings) wings->SetWings(false);
      SetActive(_fightButton, false);
      break;
    case States::Aim:
    case States::Shooting:
    case States::Fighting:
    case States::Dead:
      // Gravity, wings and shadow are not touched here. A fight gets them from the pass through
      // Normal in Transition, which also shows the button that this line hides again.
      SetActive(_fightButton, false);
      break;
  }
  _state = state;
  // Aiming belongs to the state: whatever leaves it (flight, a fight, death) takes the hook
  // gear, the aim camera and the HUD's crosshair and hook button with it.
  ShowAiming(state == States::Aim || state == States::Shooting);
}

void PlayerControl::ShowAiming(bool aim) {
  // Aim to Shooting and back passes true each time, so the hook object stays active through a shot
  // and is not switched off and on around it.
  if (aim == _aimShown) return;
  _aimShown = aim;
  SetActive(_hookObject, aim);
  Animator* anim = Anim();
  if (anim) anim->SetApplyRootMotion(!aim);
  SetCameraSpeeds(aim);
  if (anim) anim->SetBool(_aimBool, aim);
  if (UIManager::Instance) UIManager::Instance->ShowAimImage(aim);
}

// ---------------------------------------------------------------- steps

void PlayerControl::Update() {
  // The moving flag, sprint flag and sprint timer are frozen along with the stick, so a sprint
  // under way is still on when the state unlocks, until the stick is judged again.
  if (IsLocked(_state)) return;
  // Movement is judged on last frame's stick, so a one-frame release is seen.
  _isMoving = std::abs(_h) > MoveThreshold || std::abs(_v) > MoveThreshold;
  // Sprinting needs an unbroken push: any frame judged as not moving refills the timer. With 5
  // seconds and frames of 0.02 s that is about 250 frames in a row; once on, sprinting lasts until
  // the stick is released.
  if (!_isMoving) {
    _isSprinting = false;
    _sprintTimer = _timeToSprint;
  } else if (!_isSprinting) {
    _sprintTimer -= Time::deltaTime();
    if (_sprintTimer <= 0) _isSprinting = true;
  }
  // Read after the test above, so on the first frame of a push the stick is already stored while
  // the moving flag is still false; turning and ground speed begin after the next Update.
  _h = Input::GetAxis("Horizontal");
  _v = Input::GetAxis("Vertical");
}

void PlayerControl::FixedUpdate() {
  if (IsLocked(_state)) return;
  // Comes before the switch so that a hero who touches down moves as Normal within the same step.
  Transition(StateTrigger::Landed);
  if (Animator* anim = Anim()) {
    anim->SetFloat(_hFloat, _h);
    anim->SetFloat(_vFloat, _v);
  }
  switch (_state) {
    case States::Normal:
    case States::Aim:
      MovementManagement(_h, _v, true, _isSprinting);
      break;
    case States::Fly:
      FlyManagement(_h, _v);
      break;
    // A falling hero is left to gravity without steering. The locked states have already returned
    // at the top and are listed to keep the switch complete.
    case States::Falling:
    case States::Shooting:
    case States::Fighting:
    case States::Dead:
      break;
  }
}

// The start is lifted along the hero's own up, while the ray goes along the world's down. Standing
// upright, 0.2 of length less 0.1 of lift reaches 0.1 below the feet; lying level in flight the
// lift goes sideways and the ray reaches the full 0.2 below.
bool PlayerControl::IsGrounded() const {
  const Transform& t = transform();
  // Triggers (the district detector, pickups, zone borders) are not ground.
  return Physics::Raycast(t.position() + t.up() * GroundProbeLift, -math::Up(), GroundProbeLength,
                          kAllLayers, QueryTriggers::Ignore);
}

void PlayerControl::MovementManagement(float horizontal, float vertical, bool running,
                                       bool sprinting) {
  // The returned direction is not needed on the ground: the push below follows the way the body
  // faces, not the stick.
  Rotating(horizontal, vertical);
  Animator* anim = Anim();
  if (_isMoving) {
    _speed = sprinting ? SprintSpeed : running ? RunSpeed : WalkSpeed;
    // Speed changes are damped so the gait blends, whereas the stop below sets 0 at once and the
    // hero does not drift on.
    if (anim) anim->SetFloat(_speedFloat, _speed, SpeedDampTime, Time::deltaTime());
  } else {
    // Zero also cancels the push below, since the heading is multiplied by it.
    _speed = 0;
    if (anim) anim->SetFloat(_speedFloat, 0.f);
  }
  // A small push along the hero's own heading; the visible motion is the animation's.
  if (Rigidbody* body = _mainRig.get()) {
    // Flattened and normalized again so that a pitched body gets the same level push. A body
    // pointing straight up or down has no heading and gets none.
    Vec3 heading = transform().forward();
    heading.y = 0;
    if (!IsZero(heading)) body->AddForce(glm::normalize(heading) * _speed);
  }
}

void PlayerControl::FlyManagement(float horizontal, float vertical) {
  // The sideways part is cut to 0.3 so the hero mostly flies where the camera looks: full forward
  // and full right give about 17 degrees off forward under a level camera. Right alone still gives
  // plain right, because the next line normalizes.
  Vec3 direction = Rotating(horizontal * 0.3f, vertical);
  direction = IsZero(direction) ? Vec3(0) : glm::normalize(direction);
  const float sprint = _isSprinting ? _sprintFactor : 1.f;
  // A force added every fixed step: scaling it by the step as well would make flight slower
  // at a shorter step. The step the flight was tuned at stands in for it.
  const Vec3 force = direction * FlySpeed * FlyForceStep * FlyForceScale * sprint;
  // With the defaults the force is 4 * 0.02 * 5000 = 400, or 800 while sprinting. The direction
  // has unit length, so how far the stick is pushed does not change the strength; a centered stick
  // gives zero and no force.
  if (Rigidbody* body = _mainRig.get(); body && !IsZero(force)) body->AddForce(force);
}

// Builds the wanted direction from the camera and the stick, turns the main body part of the way
// towards it and returns it unnormalized. While aiming the direction is the camera's forward,
// whatever the stick does.
Vec3 PlayerControl::Rotating(float horizontal, float vertical) {
  Transform* cam = CameraTransform();
  Vec3 forward = cam ? cam->forward() : transform().forward();
  // In flight the camera's pitch is kept, so looking up while pushing forward climbs; elsewhere
  // movement stays level.
  if (_state != States::Fly) forward.y = 0;
  forward = IsZero(forward) ? Vec3(0) : glm::normalize(forward);
  // Forward turned a quarter about the vertical axis: forward (0, 0, 1) gives right (1, 0, 0).
  const Vec3 right(forward.z, 0, -forward.x);

  const bool aiming = _state == States::Aim;
  const Vec3 target = aiming ? forward : forward * vertical + right * horizontal;
  const float factor = aiming ? AimTurnSmoothing : TurnSmoothing;
  Rigidbody* body = _mainRig.get();
  // Aiming turns the hero even with the stick at rest, so that he faces where the shot will go.
  // Otherwise he turns only while moving, and a zero target is skipped because it has no rotation.
  if (body && ((_isMoving && !IsZero(target)) || aiming)) {
    Quat rotation = math::LookRotation(target, math::Up());
    // In flight the hero lies along the direction of travel.
    if (_state == States::Fly) rotation = rotation * math::AngleAxis(90, math::Right());
    // Each step covers a share of the angle that is left, so the turn slows as it closes in. At a
    // 0.02 s step the defaults give 3 * 0.02 = 0.06 normally and 15 * 0.02 = 0.3 while aiming.
    body->MoveRotation(math::Slerp(body->rotation(), rotation, factor * Time::deltaTime()));
    // Kept for Repositioning, which needs a heading after the stick has been let go.
    _lastDirection = target;
  }
  // Tests the stored stick, not the parameters, because flight passes its horizontal value already
  // cut to 0.3. Either axis beyond the threshold is enough to skip the straightening.
  if (std::abs(_h) <= EdgeThreshold && std::abs(_v) <= EdgeThreshold) Repositioning();
  return target;
}

// Eases the body upright while keeping its last heading, for example after flight has laid it
// flat. Dropping the height from the direction removes the pitch: (0, 0.8, 0.6) becomes (0, 0,
// 0.6). Before the first turn, or after a purely vertical one, there is no heading and nothing
// happens.
void PlayerControl::Repositioning() {
  Rigidbody* body = _mainRig.get();
  Vec3 flat(_lastDirection.x, 0, _lastDirection.z);
  if (!body || IsZero(flat)) return;
  const Quat upright = math::LookRotation(flat, math::Up());
  body->MoveRotation(math::Slerp(body->rotation(), upright, TurnSmoothing * Time::deltaTime()));
}

void PlayerControl::SetFly() {
  // Has to be read before Transition, which overwrites the state.
  const bool wasFlying = _state == States::Fly;
  if (!Transition(StateTrigger::FlyButton) || !wasFlying) return;
  // Out of flight the hero stands up again, keeping his heading.
  Vec3 e = transform().eulerAngles();
  // Removes the pitch, which includes the 90 degrees Rotating adds in flight. This is set at once
  // instead of eased, since a falling hero is not turned by FixedUpdate.
  e.x = 0;
  transform().SetEulerAngles(e);
}

// ---------------------------------------------------------------- aiming and the hook

void PlayerControl::SetCameraSpeeds(bool aim) {
  ThirdPersonOrbitCamera* cam = CamScript.get();
  if (!cam) return;
  const CameraSpeeds& s = Device::IsEditor() ? kEditorSpeeds : kDeviceSpeeds;
  // The camera's aiming speeds carry the normal look speed as well, so they must be written both
  // on entering and on leaving the aim.
  cam->horizontalAimingSpeed = cam->verticalAimingSpeed = aim ? s.aiming : s.normal;
}

void PlayerControl::SetAim(bool aim) {
  // The state's entry shows or hides the aiming (ShowAiming).
  Transition(aim ? StateTrigger::AimOn : StateTrigger::AimOff);
}

// The state tests matter: CheckState would accept AimOn from Fly or Falling too, so this is where
// the toggle is held to Normal and Aim.
void PlayerControl::SwitchAim() {
  if (_state == States::Normal) {
    SetAim(true);
  } else if (_state == States::Aim) {
    SetAim(false);
  }
}

// Each true needs a later false: until then the animator stays disabled, and the hero's own
// controls cannot leave Shooting.
void PlayerControl::OnShot(bool shot) {
  Transition(shot ? StateTrigger::ShotStarted : StateTrigger::ShotEnded);
  // The pose is frozen for the length of the shot, also when the hero died during it.
  if (Animator* anim = Anim()) anim->SetEnabled(!shot);
}

// Changes how the body is held but not the state, which OnShot handles. Both calls are needed
// around a pull, and a second call with the same value sets the same things again.
void PlayerControl::OnGetHooked(bool hooked) {
  if (FixedJoint* joint = _fxdJoint.get())
    joint->SetConnectedBody(hooked ? _mainRig.get() : nullptr);
  SetRagdoll(hooked);
  if (ThirdPersonOrbitCamera* cam = CamScript.get())
    cam->aimCamOffset.z = hooked ? HookedCamDepth : AimCamDepth;
  SetActive(_shadow, !hooked);
}

// ---------------------------------------------------------------- fights

void PlayerControl::SetFight() {
  // Returns ahead of the sound as well, so a press in a locked state is silent.
  if (IsLocked(_state)) return;
  // Outside a fight a punch turns to the closest target the scanner finds.
  if (FightController* fighter = _fightController.get(); fighter && fighter->CanHit())
    fighter->Hit();
  PlaySound(SoundManager::SoundName::PlayerHit);
}

void PlayerControl::SetHitColliders(bool enable) {
  if (FightController* fighter = _fightController.get()) fighter->SetHitColliders(enable, 0);
}

void PlayerControl::OnFight(bool fight, Transform* enemy) {
  if (fight) {
    // A dead hero is not turned, because the refused transition ends the condition before LookAt.
    if (Transition(StateTrigger::FightStarted) && enemy) transform().LookAt(enemy->position());
  } else {
    Transition(StateTrigger::FightEnded);
    if (Animator* anim = Anim()) anim->SetApplyRootMotion(true);
  }
  // Passed on whatever Transition returned, so the fighter also hears of a fight that ends after
  // the hero's death.
  if (FightController* fighter = _fightController.get()) fighter->StartFight(fight, enemy);
}

// ---------------------------------------------------------------- damage and death

void PlayerControl::TakeDamage(float damage) {
  if (_state == States::Dead) return;
  // A hit beyond any health there is (or not a number) is held to the range an int can hold.
  const int d = std::isnan(damage) ? 0 : static_cast<int>(std::clamp(damage, -1e9f, 1e9f));
  if (PlayerStats::CurrentArmor() < 1) {
    PlayerStats::SetCurrentHealth(PlayerStats::CurrentHealth() - d);
  } else {
    // Armor takes the whole hit; what it cannot hold is lost, not passed on to health.
    const int armor = PlayerStats::CurrentArmor() - d;
    // With 5 armor a hit of 20 leaves 0 armor and the health as it was; the next hit is the first
    // to reach health.
    PlayerStats::SetCurrentArmor(armor < 0 ? 0 : armor);
  }
  if (UIManager::Instance) {
    UIManager::Instance->SetHealth();
    UIManager::Instance->SetArmor();
  }
  if (PlayerStats::CurrentHealth() < 1) {
    PlayerStats::SetCurrentHealth(0);
    Die();
    return;
  }
  static constexpr SoundManager::SoundName kPunch[] = {SoundManager::SoundName::Punch1,
                                                       SoundManager::SoundName::Punch2,
                                                       SoundManager::SoundName::Punch3};
  // The upper bound goes with the table's three entries; the index must stay within 0 to 2, so
  // change both together.
  PlaySound(kPunch[Random::Range(0, 3)]);
}

void PlayerControl::Die() {
  // Refused when already dead, so the trigger, the delayed panel and the sound happen once per
  // death.
  if (!Transition(StateTrigger::Died)) return;
  if (Animator* anim = Anim()) anim->SetTrigger(_dieTrigger);
  Invoke("OnDie", DieDelay);
  PlaySound(SoundManager::SoundName::EntityDie);
}

void PlayerControl::OnDie() {
  // Inside a mission its own death panel shows (the HUD stops time); outside one the hero's
  // death panel shows over stopped time.
  QuestManager* quests = QuestManager::Instance;
  // The mission check is made when the delay runs out, not at the moment of death, so the quest's
  // state at that time picks the panel.
  if (quests && quests->IsQuestActive()) {
    if (UIManager::Instance) UIManager::Instance->OnMissionFailed(EndType::MissionDeath);
    return;
  }
  if (UIManager* hud = UIManager::Instance) {
    hud->End();
  } else {
    // Without a HUD there is no panel to show, but time is still stopped under the end panel's
    // reason.
    TimeStops::Set(TimeStops::Reason::EndPanel, true);
  }
}

void PlayerControl::OnLevelUp() {
  RestoreHealth();
  if (GameObject* effect = _levelUpEffect.get()) {
    effect->SetActive(true);
  } else {
    // A missing effect is logged and the level-up goes on; health has already been refilled by
    // then.
    Log::Error("PlayerControl on '" + gameObject().Path() + "': _levelUpEffect is not set");
  }
  Invoke("DisableLevelUpEffect", LevelUpEffectTime);
}

void PlayerControl::OnLevelGained(int /*level*/) {
  // The event goes to every subscriber, so a hero who is no longer the current one ignores it.
  if (Instance == this) OnLevelUp();
}

void PlayerControl::RestoreHealth() {
  PlayerStats::SetCurrentHealth(PlayerStats::Health());
  if (UIManager::Instance) UIManager::Instance->SetHealth();
}

void PlayerControl::DisableLevelUpEffect() { SetActive(_levelUpEffect, false); }

}  // namespace vigil
