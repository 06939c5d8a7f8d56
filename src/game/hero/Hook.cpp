/*
 * Turns one press into a complete hook flight. Shot finds a target along the camera's view and
 * creates a kinematic dragger that a tween moves, with a joint pulling a body after it. A person
 * dies and is dragged to the hook, any other surface pulls the hero towards it, and a miss only
 * shows the rope for a while. Each of these ends in OnCapReturned, which clears _isShot; until
 * then no new shot starts. Aimed asks the same Target as Shot, so its report follows the same
 * choice.
 */
#include "game/hero/Hook.h"

#include <cmath>

#include "game/audio/SoundManager.h"
#include "game/combat/LivingEntity.h"
#include "game/hero/PlayerControl.h"
#include "game/hero/PlayerStats.h"
#include "game/interface/TimeStops.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/tween/Tween.h"

namespace vigil {

void Hook::Reflect(ClassBuilder& b) {
  b.Field("_hookableLayers", &Hook::_hookableLayers)
      .Field("DragSpeed", &Hook::DragSpeed, 0.01, 1e4)
      .Field("DragExtraTime", &Hook::DragExtraTime, 0, 60)
      .Field("PullSpeed", &Hook::PullSpeed, 0.01, 1e4)
      .Field("PullExtraTime", &Hook::PullExtraTime, 0, 60)
      .Field("PullShortfall", &Hook::PullShortfall, 0, 100)
      .Field("MissRopeTime", &Hook::MissRopeTime, 0, 60)
      .Field("AssistDegrees", &Hook::AssistDegrees, 0, 90)
      .Field("ChestHeight", &Hook::ChestHeight, 0, 10)
      .Field("PullClearance", &Hook::PullClearance, 0, 10)
      .Method("Shot", &Hook::Shot)
      .Method("OnCapReturned", &Hook::OnCapReturned);
}

void Hook::Awake() {
  _trns = &transform();
  _lineRend = GetComponent<LineRenderer>();
  if (LineRenderer* rope = _lineRend.get()) {
    rope->SetEnabled(false);
  } else {
    Log::Error("Hook on '" + gameObject().Path() + "': no LineRenderer on the object");
  }
}

void Hook::Start() {
  if (Camera* cam = Camera::main()) _camTrns = &cam->transform();
}

void Hook::Update() {
  if (Input::GetActionDown(Action::Hook) && !TimeStops::Stopped()) Shot();
}

// Both ends are refreshed because the hook and the dragged body move during the flight. In a pull
// the dragger travels with the hero, so the far end stays on _anchor instead; a miss keeps the
// points ShowRope gave it.
void Hook::LateUpdate() {
  if (!_isShot || _kind == Kind::Miss || _kind == Kind::None) return;
  LineRenderer* rope = _lineRend.get();
  if (!rope || !rope->enabled()) return;
  rope->SetPosition(0, _trns->position());
  if (_kind == Kind::Pull) {
    rope->SetPosition(1, _anchor);
  } else if (const GameObject* dragger = _currentDragger.get()) {
    rope->SetPosition(1, dragger->transform().position());
  }
}

bool Hook::CastView(const Transform& cam, RaycastHit& hit) const {
  const PlayerControl* hero = PlayerControl::Instance;
  const Transform* heroRoot = hero ? &hero->transform() : nullptr;
  // The camera sits behind the hero, so the view ray may pass through him first.
  for (const RaycastHit& h :
       Physics::RaycastAll(cam.position(), cam.forward(), PlayerStats::HookRange, _hookableLayers,
                           QueryTriggers::Ignore)) {
    // Skips the hero's own parts and takes the first other hit, which relies on the hits coming
    // nearest first.
    if (heroRoot && h.transform() && h.transform()->IsChildOf(*heroRoot)) continue;
    hit = h;
    return true;
  }
  return false;
}

const char* Hook::KindName(Kind k) {
  switch (k) {
    case Kind::None:
      return "none";
    case Kind::Entity:
      return "entity";
    case Kind::Pull:
      return "pull";
    case Kind::Miss:
      return "miss";
  }
  return "?";
}

namespace {
// The living entity a hit belongs to: through a ragdoll bone's body, or through the collider
// itself for a walker hit on his own capsule (no body of its own).
LivingEntity* EntityOf(const RaycastHit& hit) {
  const Transform* owner = hit.rigidbody ? &hit.rigidbody->transform() : hit.transform();
  return owner ? owner->gameObject().GetComponentInParent<LivingEntity>() : nullptr;
}
}  // namespace

// Chooses the living person closest to the centre of the view by angle, not by distance. A larger
// cosine means a smaller angle, so bestCos starts at the limit and only rises. With AssistDegrees
// 5 the limit is about 0.9962; someone 3 degrees off (0.9986) beats someone 4 degrees off
// (0.9976), even from farther away. The point and distance are written only when a person is
// accepted.
LivingEntity* Hook::Assisted(const Transform& cam, float within, Vec3& point,
                             float& distance) const {
  const PlayerControl* hero = PlayerControl::Instance;
  const Transform* heroRoot = hero ? &hero->transform() : nullptr;
  const Vec3 eye = cam.position(), forward = cam.forward();
  const float cosLimit = std::cos(glm::radians(AssistDegrees));
  LivingEntity* best = nullptr;
  float bestCos = cosLimit;
  for (LivingEntity* person : Engine::Current().FindObjectsOfType<LivingEntity>()) {
    if (person->Dead) continue;
    const Vec3 chest = person->transform().position() + Vec3(0, ChestHeight, 0);
    const Vec3 line = chest - eye;
    const float d = glm::length(line);
    // Rules out a division by almost zero, and anyone farther away than the caller allows.
    if (d < 1e-3f || d > within) continue;
    const float c = glm::dot(line / d, forward);
    if (c <= bestCos) continue;
    // In plain sight: nothing but the person (or the hero, whom the view may pass) in the way.
    bool seen = true;
    for (const RaycastHit& h :
         Physics::RaycastAll(eye, line / d, d, _hookableLayers, QueryTriggers::Ignore)) {
      const Transform* t = h.transform();
      if (heroRoot && t && t->IsChildOf(*heroRoot)) continue;
      // The first hit that is not the hero decides: this person means a clear view, anything else
      // blocks it. No hit at all also counts as clear.
      if (EntityOf(h) == person) break;
      seen = false;
      break;
    }
    if (!seen) continue;
    best = person;
    bestCos = c;
    point = chest;
    distance = d;
  }
  return best;
}

// A person hit directly wins over the assist. Otherwise the assist looks only as far as the
// surface the view met, or the full hook range when it met nothing. True with a null entity means
// a surface to be pulled to.
bool Hook::Target(const Transform& cam, RaycastHit& hit, LivingEntity*& entity) const {
  const bool any = CastView(cam, hit);
  entity = any ? EntityOf(hit) : nullptr;
  if (entity) return true;
  Vec3 point;
  float distance = 0;
  if (LivingEntity* person =
          Assisted(cam, any ? hit.distance : PlayerStats::HookRange, point, distance)) {
    entity = person;
    // Clears what the view ray met, so the wall's normal and body do not stay attached to a
    // person's point.
    hit = RaycastHit{};
    hit.point = point;
    hit.distance = distance;
    return true;
  }
  return any;
}

Hook::Aim Hook::Aimed() const {
  const Transform* cam = _camTrns.get();
  if (!cam) {
    // This method is const and cannot store the camera, so it looks it up for this call only.
    if (Camera* main = Camera::main()) cam = &main->transform();
  }
  RaycastHit hit;
  LivingEntity* entity = nullptr;
  if (!cam || !Target(*cam, hit, entity)) return {};
  if (entity) return {Kind::Entity, hit.distance, entity->name()};
  return {Kind::Pull, hit.distance, hit.transform() ? hit.transform()->gameObject().name() : ""};
}

GameObject* Hook::MakeDragger(const Vec3& position) {
  GameObject* dragger = Engine::Current().CreateObject("Rigidbody dragger");
  dragger->transform().SetPosition(position);
  // Kinematic, so the tween alone decides its path and the weight on the joint cannot pull it
  // back.
  dragger->AddComponent<Rigidbody>()->SetKinematic(true);
  dragger->AddComponent<FixedJoint>()->SetAnchor(Vec3(0));
  _currentDragger = dragger;
  return dragger;
}

void Hook::Shot() {
  // The gear is shown only while the hero aims; a hidden hook does not fire.
  if (_isShot || !isActiveAndEnabled()) return;
  if (!_camTrns) Start();  // the camera may have come after this woke
  const Transform* cam = _camTrns.get();
  PlayerControl* hero = PlayerControl::Instance;
  if (!cam || !hero) {
    Log::Error("Hook on '" + gameObject().Path() + "': no main camera or no hero to shoot from");
    return;
  }
  // Set only after the checks above; an early return with the flag set would block every later
  // shot, since nothing would clear it.
  _isShot = true;
  const Vec3 from = _trns->position();
  const Vec3 forward = cam->forward();
  RaycastHit hit;
  LivingEntity* entity = nullptr;
  if (Target(*cam, hit, entity)) {
    GameObject* dragger = MakeDragger(hit.point);
    if (entity) {
      // Has to come before the joint is connected: death makes the ragdoll's bodies
      // physics-driven, and until then they are kinematic and out of the physics world. For
      // somebody already dead it returns at once, and the body is simply dragged again.
      entity->Die();
      _kind = Kind::Entity;
      _bringTo = from;
      _brought = entity->MainRig();
      dragger->GetComponent<FixedJoint>()->SetConnectedBody(entity->MainRig());
      // The body goes to where the hook was at the shot, not to where it moves later. A distance
      // of 20 with DragSpeed 40 and DragExtraTime 0.2 takes 0.7 s.
      Tween::Move(dragger->transform(), from, hit.distance / DragSpeed + DragExtraTime,
                  Ease::OutQuad, [self = Ref<Hook>(this)] {
                    if (Hook* h = self.get()) h->OnCapReturned();
                  });
      ShowRope(from, hit.point);
    } else {
      // Off the surface too, not only back along the view: a wall met at a slant would
      // otherwise take the hero into its face.
      _anchor = hit.point;
      // Met head-on, both offsets point the same way: PullShortfall 1 and PullClearance 0.5 stop
      // the hero 1.5 before the wall.
      MovePlayerToPoint(hit.point - forward * PullShortfall + hit.normal * PullClearance);
      ShowRope(from, hit.point);
    }
  } else {
    _kind = Kind::Miss;
    // Forgets the body of the previous shot, so the end distance of a miss reads 0.
    _brought = nullptr;
    // No tween runs for a miss, so this delayed call is what ends the shot.
    Invoke("OnCapReturned", MissRopeTime);
    ShowRope(from, cam->position() + forward * PlayerStats::HookRange);
  }
  hero->OnShot(true);
  if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundManager::SoundName::Rope);
}

// Needs a hero and a current dragger; Shot has checked the one and made the other just before.
void Hook::MovePlayerToPoint(const Vec3& target) {
  PlayerControl* hero = PlayerControl::Instance;
  hero->OnGetHooked(true);
  GameObject* dragger = _currentDragger.get();
  Rigidbody* bone = hero->HookBone();
  _kind = Kind::Pull;
  _bringTo = target;
  _brought = bone;
  // Without a bone nothing is pulled, but the tween below still runs, so the shot ends and the
  // hero is released as usual.
  if (!bone) {
    Log::Error("Hook on '" + gameObject().Path() + "': the hero has no hook bone to pull");
  } else {
    // Moves the dragger from the wall to the bone before joining them, so the pull starts where
    // the hero is.
    dragger->transform().SetPosition(bone->transform().position());
    dragger->GetComponent<FixedJoint>()->SetConnectedBody(bone);
  }
  const float seconds = glm::distance(_trns->position(), target) / PullSpeed + PullExtraTime;
  Tween::Move(dragger->transform(), target, seconds, Ease::Linear, [self = Ref<Hook>(this)] {
    if (Hook* h = self.get()) h->OnPlayerRichedEnd();
  });
}

void Hook::OnPlayerRichedEnd() {
  // Releases the hero from the pull first; the shared ending then reports the end of the shot to
  // him.
  if (PlayerControl* hero = PlayerControl::Instance) hero->OnGetHooked(false);
  OnCapReturned();
}

void Hook::OnCapReturned() {
  _isShot = false;
  _lastKind = _kind;
  const Rigidbody* brought = _brought.get();
  // Measures how far the body stopped from its goal; a miss, or a body that no longer exists,
  // gives 0.
  _lastEndDistance = brought ? glm::distance(brought->position(), _bringTo) : 0;
  if (GameObject* dragger = _currentDragger.get()) Destroy(dragger);
  _currentDragger = nullptr;
  if (LineRenderer* rope = _lineRend.get()) rope->SetEnabled(false);
  if (PlayerControl* hero = PlayerControl::Instance) hero->OnShot(false);
}

void Hook::ShowRope(const Vec3& from, const Vec3& to) {
  LineRenderer* rope = _lineRend.get();
  if (!rope) return;
  rope->SetPositionCount(2);
  rope->SetPosition(0, from);
  rope->SetPosition(1, to);
  // Enabled last, so the rope does not appear with the points of an earlier shot.
  rope->SetEnabled(true);
}

}  // namespace vigil
