/*
 * Turns the minimap's registered items into JSON by reading back what their icons hold, so it
 * shows the last placement and not the objects' current positions.
 */
#include "game/interface/MinimapDump.h"

#include "game/interface/MapItem.h"
#include "game/interface/MinimapScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace vigil {

nlohmann::json MinimapDump() {
  MinimapScript* map = MinimapScript::Instance;
  if (!map) return nullptr;
  nlohmann::json items = nlohmann::json::array();
  for (const Ref<MapItem>& ref : map->items()) {
    MapItem* item = ref.get();
    RectTransform* icon = item ? item->UiTrns() : nullptr;
    // Destroyed items and items without an icon are left out, so the array can be shorter than the
    // registration list.
    if (!icon) continue;
    items.push_back({{"name", item->gameObject().name()},
                     {"icon", {icon->anchoredPosition.x, icon->anchoredPosition.y}},
                     {"rotation", icon->transform().localEulerAngles().z}});
  }
  return {{"items", items}};
}

}  // namespace vigil
