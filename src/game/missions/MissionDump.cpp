#include "game/missions/MissionDump.h"

#include "game/interface/QuestDialogWindow.h"
#include "game/interface/UIManager.h"
#include "game/missions/QuestBase.h"
#include "game/missions/QuestBorderWarning.h"
#include "game/missions/QuestManager.h"
#include "platform/core/GameObject.h"

namespace vigil {

nlohmann::json MissionDump() {
  const QuestManager* manager = QuestManager::Instance;
  nlohmann::json j = {{"active", manager && manager->IsQuestActive()},
                      {"current", QuestManager::CurrentQuestId()},
                      {"stage", -1},
                      {"eventsLeft", 0},
                      {"zoneCountdown", -1},
                      {"marker", false}};
  if (!manager) return j;
  if (const QuestBase* quest = manager->CurrentQuest()) {
    if (const QuestStage* stage = quest->CurrentStage()) {
      j["stage"] = stage->Id();
      j["eventsLeft"] = stage->eventsLeft();
    }
    j["marker"] = quest->HasMarker();
  }
  const UIManager* hud = UIManager::Instance;
  if (const QuestBorderWarning* warning = hud ? hud->questBorderWarning() : nullptr) {
    if (warning->counting()) j["zoneCountdown"] = warning->timer();
  }
  return j;
}

nlohmann::json DialogDump() {
  const UIManager* hud = UIManager::Instance;
  const QuestDialogWindow* window = hud ? hud->dialogWindow() : nullptr;
  const bool shown = window && window->gameObject().activeInHierarchy();
  nlohmann::json j = {{"shown", shown}, {"page", -1}, {"pages", 0}, {"text", ""}};
  if (!shown) return j;
  const auto& pages = window->pages();
  const int page = window->currentPage();
  j["page"] = page;
  j["pages"] = pages.size();
  if (page >= 0 && page < static_cast<int>(pages.size())) j["text"] = pages[static_cast<size_t>(page)];
  return j;
}

}  // namespace vigil
