/*
 * Keeps one icon in step with its object's enabled state: Start and later enables go through
 * MakeIcon, and OnDisable drops both the registration and the icon, leaving _uiTrns empty for the
 * next enable.
 */
#include "game/interface/MapItem.h"

#include "game/interface/MinimapScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace vigil {

void MapItem::Reflect(ClassBuilder& b) {
  b.Field("_uiPrefab", &MapItem::_uiPrefab).Field("_keepInside", &MapItem::_keepInside);
}

void MapItem::Start() {
  _startedOnMap = true;
  MakeIcon();
}

// An enable that comes before Start does nothing here, and a set _uiTrns prevents a second icon.
void MapItem::OnEnable() {
  if (_startedOnMap && !_uiTrns) MakeIcon();
}

void MapItem::MakeIcon() {
  MinimapScript* map = MinimapScript::Instance;
  if (!map) return;
  GameObject* prefab = _uiPrefab.get();
  if (!prefab) {
    Log::Error("MapItem on '" + gameObject().Path() + "': _uiPrefab is not set");
    return;
  }
  RectTransform* parent = map->MapImage.get();
  if (!parent) return;  // the minimap said so when it woke
  GameObject* icon = Engine::Current().Instantiate(*prefab, &parent->transform());
  _uiTrns = icon->GetComponent<RectTransform>();
  if (!_uiTrns) {
    Log::Error("MapItem on '" + gameObject().Path() + "': _uiPrefab has no RectTransform");
    Destroy(icon);
    return;
  }
  // Registering comes last, so a missing template or a copy without a RectTransform leaves nothing
  // in the minimap's list.
  map->RegisterMapItem(this);
}

void MapItem::OnDisable() {
  if (MinimapScript* map = MinimapScript::Instance) map->UnregisterMapItem(this);
  if (RectTransform* icon = _uiTrns.get()) Destroy(&icon->gameObject());
  _uiTrns.reset();
}

}  // namespace vigil
