#pragma once
// Puts the hero back on a street when he leaves the world: teleported or flung below it, or out
// beyond its sides, he would otherwise fall or fly on for ever. On the hero's root object.
//
// The world is a box: BoundsMin/BoundsMax from scene data when given (max above min on x and z),
// else the extent of the static solid colliders under World (the generated city with its sea),
// measured at Start. Out of the world means more than Margin below the box or past one of its
// sides; above it is open sky. Each Update checks the object's position; once out, the object is
// moved to the point of the navigation mesh on a street area (StreetAreas), with room to stand,
// nearest the point of the box nearest to it, at street level (the search widens until it spans
// the world; with no such street at all, that point itself). It then stands at rest (body velocity
// cleared) and the hero's orbit camera settles behind it. A dead hero is left where he is.
//
// The city's edge: with EdgeMax above EdgeMin on x and z (scene data), that rectangle is where
// the hero is turned back, well before the void beyond the ground (the world box itself reaches
// far out over the sea). Past its sides (flying, or on foot) his body loses its outward speed and
// is pushed back in, the harder the further out (EdgePush per unit past the line, up to
// EdgeMaxSpeed), and the HUD's popup says the city ends here (CityEdgeNotice), at most every
// EdgeNoticeInterval seconds.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/nav/NavArea.h"

namespace vigil {

class ClassBuilder;
class Transform;

class WorldBoundsRescue : public Component {
 public:
  Ref<Transform> World;  // scene data: the root whose static colliders span the world
  Vec3 BoundsMin{0};     // scene data: an explicit world box (world units); overrides World
  Vec3 BoundsMax{0};
  float Margin = 5;       // units past the box (sides and below) that still count as inside
  float StreetLevel = 0;  // height of the street surface (world units)
  uint32_t StreetAreas = NavArea::Bit(NavArea::Sidewalk) | NavArea::Bit(NavArea::Crossing) |
                         NavArea::Bit(NavArea::Road);
  Vec3 EdgeMin{0};  // scene data: the turning-back rectangle (x and z; y unused)
  Vec3 EdgeMax{0};
  float EdgePush = 3;                             // inward speed per unit past the line, units / s
  float EdgeMaxSpeed = 12;                        // the most inward speed the push gives, units / s
  float EdgeNoticeInterval = 4;                   // seconds of game time between notices

  // Whether `p` lies past the turning-back line (false without an edge).
  bool IsPastEdge(const Vec3& p) const;

  // The world box in use; false before it is known (no bounds given and none measured).
  bool GetBounds(Vec3& min, Vec3& max) const;
  bool IsOutside(const Vec3& p) const;
  // Where a hero found at `p` is put back (feet position, world).
  Vec3 RescuePoint(const Vec3& p) const;
  int rescueCount() const { return _rescues; }

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder& b);

 private:
  void MeasureWorld();
  void Rescue(const Vec3& from);
  bool FindStreet(const Vec3& near, Vec3& out) const;
  bool HasRoom(const Vec3& feet) const;
  void TurnBack(const Vec3& p);
  double _nextEdgeNotice = 0;

  bool _hasBounds = false;
  Vec3 _min{0}, _max{0};
  int _rescues = 0;
};

}  // namespace vigil
