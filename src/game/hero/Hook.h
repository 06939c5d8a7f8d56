#pragma once
// The hero's grappling hook, on the hook gear object (shown only while the hero aims). A shot
// casts a ray along the main camera's view, HookRange (100) long, against _hookableLayers with
// triggers ignored and the hero's own colliders skipped:
//   - a living entity (hit through a ragdoll bone or its walking capsule) dies at once and a
//     kinematic "Rigidbody dragger" holding its main ragdoll body on a fixed joint is tweened
//     to the hook in distance / 30 + 1 s (ease-out), the rope drawn from the hook to the body
//     all the way in;
//   - anything else pulls the hero: his ragdoll hangs from a dragger on the hook bone, tweened
//     linearly to 2 units short of the hit (and PullClearance off its face) in distance / 15 +
//     2 s, the rope drawn from the hook to the hit for the whole pull;
//   - a miss shows the rope 100 units along the view for 0.3 s.
// Aim assist: a living person (not yet dead) whose chest lies within AssistDegrees of the view,
// in range, in plain sight and nearer than what the ray hit, is taken as if the ray had hit him:
// a person under the crosshair is never missed for the wall behind him, which would pull the hero
// into that wall.
// The hero is in Shooting for the whole shot and back in Aim after it (OnShot). One shot at a
// time: Shot() during a shot is ignored. Tweens and the delayed call run on game time, so a
// paused game freezes a shot. Shot() comes from the HUD's hook button and the V key.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class GameObject;
class LineRenderer;
class Transform;

class Hook : public Component {
 public:
  float DragSpeed = 30;  // units / s of an entity's drag, plus DragExtraTime
  float DragExtraTime = 1;
  float PullSpeed = 15;  // units / s of the hero's pull, plus PullExtraTime
  float PullExtraTime = 2;
  float PullShortfall = 2;  // the pull stops this far short of the hit
  float MissRopeTime = 0.3f;
  float AssistDegrees = 4;     // people this near the crosshair are taken
  float ChestHeight = 1.1f;    // where the assist aims on a person, above his feet
  float PullClearance = 0.6f;  // the pull stops this far off the surface hit

  // Fires the hook (HUD button, V key). Ignored during a shot.
  void Shot();
  // Ends the shot: dragger gone, rope hidden, the hero back in Aim. Called when an entity's
  // drag completes, 0.3 s after a miss (delayed call) and at the end of a pull.
  void OnCapReturned();

  bool isShot() const { return _isShot; }

  // What a shot would do now (for the state dump and scripts): hit an entity, pull the hero to
  // scenery, or miss; `distance` along the view (0 for a miss).
  enum class Kind { None, Entity, Pull, Miss };
  static const char* KindName(Kind k);
  struct Aim {
    Kind kind = Kind::Miss;
    float distance = 0;
    std::string name;  // the entity's object, or the hit collider's; empty for a miss
  };
  Aim Aimed() const;
  // The last finished shot: its kind and how far the dragged body (entity) or the hero's hook
  // bone (pull) ended from where it was brought; Kind::None before the first.
  Kind lastKind() const { return _lastKind; }
  float lastEndDistance() const { return _lastEndDistance; }

  void Awake() override;
  void Start() override;
  void Update() override;
  // Keeps the rope's ends on the hook and on what it holds while a shot is in progress.
  void LateUpdate() override;

  static void Reflect(ClassBuilder& b);

 private:
  // The nearest hit of the view ray that is not part of the hero; false when there is none.
  bool CastView(const Transform& cam, struct RaycastHit& hit) const;
  // What the shot takes: the view ray's hit, or a person near the crosshair in front of it (the
  // assist). `entity` is set for a person; false when there is nothing at all.
  bool Target(const Transform& cam, struct RaycastHit& hit, class LivingEntity*& entity) const;
  class LivingEntity* Assisted(const Transform& cam, float within, Vec3& point,
                               float& distance) const;
  GameObject* MakeDragger(const Vec3& position);
  void MovePlayerToPoint(const Vec3& target);
  void OnPlayerRichedEnd();
  void ShowRope(const Vec3& from, const Vec3& to);

  uint32_t _hookableLayers = 0;  // scene data: what the hook can hit
  Ref<Transform> _camTrns;
  Ref<LineRenderer> _lineRend;
  Ref<Transform> _trns;
  Ref<GameObject> _currentDragger;
  bool _isShot = false;
  Kind _kind = Kind::None;  // of the shot in progress
  Kind _lastKind = Kind::None;
  float _lastEndDistance = 0;
  Vec3 _bringTo{0};  // where the shot in progress brings its body (entity) or the hero (pull)
  Vec3 _anchor{0};   // the pull's hit point, where the rope is fixed
  Ref<class Rigidbody> _brought;
};

}  // namespace vigil
