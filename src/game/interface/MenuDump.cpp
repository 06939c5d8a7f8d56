/*
 * Reports the live menu manager's visible panel and latest progress, or null without one.
 */
#include "game/interface/MenuDump.h"

#include "game/interface/MenuManager.h"

namespace vigil {

nlohmann::json MenuDump() {
  const MenuManager* menu = MenuManager::Instance;
  if (!menu) return nullptr;
  return {{"panel", menu->shownPanel()}, {"progress", menu->progress()}};
}

}  // namespace vigil
