#pragma once
// The HUD's minimap, reached through MinimapScript::Instance (set when it wakes, cleared when it
// is destroyed). Every tracked object (a MapItem) shows as an icon, a child of MapImage, at its
// place and turned to its heading, moved each frame in registration order.
//
// Projection: world (x, y, z) -> icon anchored position (x * mapWidth / worldWidth,
// z * mapHeight / worldHeight); height is ignored and icons are not clamped to the picture. The
// world origin lands on the icons' anchor point, so the scene lays the picture out (and anchors
// the icon templates) so that this point is where the origin is drawn. Heading 0 (facing +z)
// turns an icon to -90 degrees about the screen axis.
//
// Sizes are read when it wakes: the map's from MapImage (its sizeDelta when its anchors meet
// in a point, as a fixed-size HUD picture's do, else its laid-out rectangle), the world's from
// WorldMesh's bounds along x and z. A missing MapImage or WorldMesh, or an empty world box, is
// logged and leaves the icons where they are.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneSingleton.h"

namespace vigil {

class ClassBuilder;
class Image;
class MapItem;
class MeshRenderer;
class RectTransform;
class Transform;

class MinimapScript : public Component, public SceneSingleton<MinimapScript> {
 public:
  Ref<RectTransform> MapImage;  // scene data: the map picture; icons become its children
  Ref<MeshRenderer> WorldMesh;  // scene data: its bounding box spans the mapped world

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Lists `item` once (a second registration changes nothing).
  void RegisterMapItem(MapItem* item);
  // Drops `item` when listed; otherwise nothing.
  void UnregisterMapItem(MapItem* item);

  void SetPointersOnUpdate();
  // World position -> fraction of the world box: (x / worldWidth, z / worldHeight).
  Vec2 CalculateRelativePosition(const Vec3& globalPosition) const;
  // Icon anchored position := relative * (mapWidth, mapHeight).
  void SetUiItemPosition(RectTransform& item, const Vec2& relativePosition) const;
  // Moves an icon placed off the map picture onto its nearest edge, wholly on the picture (for
  // items that keep inside; the icon's anchors are one point).
  void KeepOnPicture(RectTransform& item) const;
  // Icon rotation := (its x angle, its y angle, -90 - the object's yaw), degrees.
  void SetUiItemRotation(RectTransform& mapItem, const Transform& gameItem) const;

  const std::vector<Ref<MapItem>>& items() const { return _regItems; }
  Vec2 mapSize() const { return {_mapWidth, _mapHeight}; }
  Vec2 worldSize() const { return {_worldWidth, _worldHeight}; }

  static void Reflect(ClassBuilder& b);

 private:
  Ref<Image> _mapImage;
  float _mapWidth = 0, _mapHeight = 0;
  float _worldWidth = 0, _worldHeight = 0;
  std::vector<Ref<MapItem>> _regItems;
  std::vector<uint64_t> _placedStamps;  // per item: its transform's stamp when its icon was placed
  bool _ready = false;  // both sizes known
};

}  // namespace vigil
