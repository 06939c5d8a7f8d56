/*
 * Turns world positions into icon positions on the map picture. Awake measures the picture and the
 * world box once and sets _ready only when both can be used; Update then walks the registered
 * items and places those whose transform stamp has changed. _regItems and _placedStamps share
 * their indices, so registering and unregistering must change both.
 */
#include "game/interface/MinimapScript.h"

#include <algorithm>

#include "game/interface/MapItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vigil {

void MinimapScript::Reflect(ClassBuilder& b) {
  b.Field("MapImage", &MinimapScript::MapImage)
      .Field("WorldMesh", &MinimapScript::WorldMesh)
      .Method("SetPointersOnUpdate", &MinimapScript::SetPointersOnUpdate);
}

void MinimapScript::Awake() {
  Claim(this);
  const std::string where = "MinimapScript on '" + gameObject().Path() + "': ";
  RectTransform* map = MapImage.get();
  if (!map) {
    Log::Error(where + "MapImage is not set");
  } else {
    _mapImage = map->gameObject().GetComponent<Image>();
    // With anchors in one point sizeDelta is the size itself; with stretched anchors it is only a
    // difference from the parent's span.
    const bool fixedSize = map->anchorMin == map->anchorMax;
    const Vec2 size = fixedSize ? map->sizeDelta : map->size();
    _mapWidth = size.x;
    _mapHeight = size.y;
  }
  MeshRenderer* world = WorldMesh.get();
  if (!world) {
    Log::Error(where + "WorldMesh is not set");
  } else {
    const Vec3 box = world->bounds().size();
    _worldWidth = box.x;
    _worldHeight = box.z;
    if (_worldWidth <= 0 || _worldHeight <= 0) Log::Error(where + "WorldMesh has no extent along x and z");
  }
  // SetPointersOnUpdate relies on this flag to keep zero world sizes out of the divisions.
  _ready = map && world && _worldWidth > 0 && _worldHeight > 0;
}

void MinimapScript::OnDestroy() {
  Release(this);
}

void MinimapScript::Update() { SetPointersOnUpdate(); }

void MinimapScript::RegisterMapItem(MapItem* item) {
  if (std::find(_regItems.begin(), _regItems.end(), item) != _regItems.end()) return;
  _regItems.emplace_back(item);
  // An item registered again after a disable starts from 0 too, so its new icon is not skipped on
  // the old icon's stamp.
  _placedStamps.push_back(0);
}

void MinimapScript::UnregisterMapItem(MapItem* item) {
  auto it = std::find(_regItems.begin(), _regItems.end(), item);
  if (it == _regItems.end()) return;
  // The stamp goes first because its index is counted from `it`, which the erase below
  // invalidates. Removing B from A, B, C erases index 1 in both lists, and C keeps its own stamp.
  _placedStamps.erase(_placedStamps.begin() + (it - _regItems.begin()));
  _regItems.erase(it);
}

void MinimapScript::SetPointersOnUpdate() {
  if (!_ready) return;
  // Items unregister themselves when disabled; one destroyed without a disable step (never
  // awake) reads as none and is skipped.
  // An icon is placed again only when its object has moved or turned since.
  for (size_t i = 0; i < _regItems.size(); ++i) {
    MapItem* item = _regItems[i].get();
    if (!item) continue;
    RectTransform* icon = item->UiTrns();
    if (!icon) continue;
    const Transform& body = item->PhysicalTrns();
    const uint64_t stamp = body.changeStamp();
    if (stamp == _placedStamps[i]) continue;
    _placedStamps[i] = stamp;
    SetUiItemPosition(*icon, CalculateRelativePosition(body.position()));
    // Clamps the position just written, so it must follow SetUiItemPosition. Each placing starts
    // from the world position again, so the icon leaves the edge once its object is back inside.
    if (item->keepInside()) KeepOnPicture(*icon);
    SetUiItemRotation(*icon, body);
  }
}

// In a world 1000 wide, x = 250 gives 0.25, which a picture 200 wide turns into 50.
Vec2 MinimapScript::CalculateRelativePosition(const Vec3& globalPosition) const {
  return {globalPosition.x / _worldWidth, globalPosition.z / _worldHeight};
}

void MinimapScript::SetUiItemPosition(RectTransform& item, const Vec2& relativePosition) const {
  item.anchoredPosition = {relativePosition.x * _mapWidth, relativePosition.y * _mapHeight};
}

void MinimapScript::KeepOnPicture(RectTransform& item) const {
  // The icon's anchored position counts from its anchor point on the picture.
  const Vec2 anchor = item.anchorMin;
  const Vec2 half = item.sizeDelta * 0.5f;
  // Half the icon's size is kept free at each side, which suits a centred pivot. For a picture 200
  // wide, anchor 0.5 and an icon 20 wide, x runs from -90 to 90.
  const Vec2 lo(-anchor.x * _mapWidth + half.x, -anchor.y * _mapHeight + half.y);
  const Vec2 hi((1 - anchor.x) * _mapWidth - half.x, (1 - anchor.y) * _mapHeight - half.y);
  if (!(lo.x <= hi.x && lo.y <= hi.y)) return;  // an icon bigger than the picture
  item.anchoredPosition = glm::clamp(item.anchoredPosition, lo, hi);
}

void MinimapScript::SetUiItemRotation(RectTransform& mapItem, const Transform& gameItem) const {
  Transform& icon = mapItem.transform();
  const Vec3 own = icon.localEulerAngles();
  icon.SetLocalEulerAngles({own.x, own.y, -90.0f - gameItem.eulerAngles().y});
}

}  // namespace vigil
