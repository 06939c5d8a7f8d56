#pragma once
// The fight camera's placement, each late step while its object is active (during fights):
// local position (d x 0.5 + OffsetX, its own local height, d x 0.5), d the distance between the
// two fighters in world units, in whatever frame its parent gives (the game scene hangs it under
// the hero, turned to look across the fight); then its world rotation is pitched 12 degrees
// down with no roll, keeping its yaw.
//
// Both fighters stay in sight: when the static world (a lamp post, a wall) stands between that
// place and the fight (sight lines to points spread over both fighters), the camera swings round
// the middle of the fight, at the same distance and height and looking at the middle, to the
// first clear one of a few angles on its own side (OrbitSteps either way), then on the other
// side; with none clear it comes in along its side to just before the nearest obstacle. A place
// it moved to is kept at least HoldTime seconds unless it becomes blocked itself, so a fighter
// stepping past a post does not make the view jump back and forth. People and bodies never
// count (their layers are not in _occluders).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class Transform;

class FightCamera : public Component {
 public:
  float OffsetX = 2;         // world units beside the fighters
  float Pitch = 12;          // degrees down
  float SightHeight = 1.3f;  // the fighters are watched at this height above their feet
  float SightRadius = 0.2f;  // what the sight lines keep clear, world units
  float HoldTime = 0.5f;     // seconds of game time a new place is kept
  float MinReach = 1.2f;     // the closest a pulled-in camera comes to the fight

  // Remembers both fighters (the fight manager, at each fight start). The first call also takes
  // the camera's own local height and yaw from the scene as those of its normal place.
  void Init(Transform* player, Transform* enemy);
  void Positioning();
  void LateUpdate() override;

  Transform* player() const { return _playerTrns.get(); }
  Transform* enemy() const { return _enemyTrns.get(); }
  // Degrees the camera has swung round the fight from its normal place (0; 180 the other side).
  float orbit() const { return _orbit; }

  static void Reflect(ClassBuilder& b);

 private:
  // Local place swung `orbit` degrees round the fight's middle (0: the normal place).
  Vec3 LocalPlace(float d, float orbit) const;
  Vec3 WorldOf(const Vec3& local) const;
  // Whether the sight lines from `eye` (world) to points over both fighters are clear.
  bool SeesFight(const Vec3& eye) const;
  void Apply(const Vec3& local, float orbit);
  // Takes the first clear swing round the fight; false when there is none.
  bool PlaceClear(float d);
  void PullIn(float d);

  Ref<Transform> _trns;
  Ref<Transform> _playerTrns;
  Ref<Transform> _enemyTrns;
  // Scene data: what blocks the view. Not Ignore Raycast, Player, Character, Ragdoll, Detector,
  // Pickup, Trigger, Vehicle.
  uint32_t _occluders = ~((1u << 2) | (1u << 8) | (1u << 9) | (1u << 10) | (1u << 13) | (1u << 14) |
                          (1u << 15) | (1u << 16));
  bool _captured = false;
  float _baseHeight = 0, _baseYaw = 0;
  float _orbit = 0;
  float _held = 0;  // seconds the current place has been kept
};

}  // namespace vigil
