/*
 * Builds JSON snapshots of the mission and its dialog from the live singletons. Defaults go in
 * first and are replaced where the object behind them exists, so the keys are present even without
 * a manager, stage or HUD. MissionDump adds the guards before it tests for a manager, so they are
 * reported either way.
 */
#include "game/missions/MissionDump.h"

#include "game/combat/EnemyStates.h"
#include "game/combat/QuestEntity.h"
#include "game/hero/PlayerControl.h"
#include "game/interface/QuestDialogWindow.h"
#include "game/interface/UIManager.h"
#include "game/missions/QuestBase.h"
#include "game/missions/QuestBorderWarning.h"
#include "game/missions/QuestManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace vigil {

namespace {

// The living mission guards: how many, and the one nearest the hero.
void AddGuards(const Engine& engine, nlohmann::json& j) {
  const PlayerControl* hero = PlayerControl::Instance;
  const QuestEntity* nearest = nullptr;
  float nearestDistance = 0;
  int alive = 0;
  nlohmann::json states = nlohmann::json::array();
  for (const QuestEntity* guard : engine.FindObjectsOfType<QuestEntity>()) {
    if (guard->Dead) continue;
    ++alive;
    states.push_back(EnemyStateName(guard->State()));
    // Without a hero the guards are still counted and their states listed, but none can be the
    // nearest.
    if (!hero) continue;
    const float d = glm::distance(guard->transform().position(), hero->transform().position());
    // The first guard measured is taken whatever its distance; after that only a strictly smaller
    // one wins, so distances 8, 5, 5 pick the second guard.
    if (!nearest || d < nearestDistance) {
      nearest = guard;
      nearestDistance = d;
    }
  }
  j["guards"] = alive;
  j["guardStates"] = states;
  // Set before the early return, so the key exists as null when no guard qualifies.
  j["nearestGuard"] = nullptr;
  if (!nearest) return;
  const Vec3 p = nearest->transform().position();
  j["nearestGuard"] = {{"name", nearest->gameObject().name()},
                       {"position", {p.x, p.y, p.z}},
                       {"distance", nearestDistance},
                       {"state", EnemyStateName(nearest->State())}};
}

}  // namespace

nlohmann::json MissionDump(const Engine& engine) {
  const QuestManager* manager = QuestManager::Instance;
  // The current id comes from a static call, so it is read even when there is no manager.
  nlohmann::json j = {{"active", manager && manager->IsQuestActive()},
                      {"current", QuestManager::CurrentQuestId()},
                      {"stage", -1},
                      {"eventsLeft", 0},
                      {"zoneCountdown", -1},
                      {"marker", false}};
  AddGuards(engine, j);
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
  // Tests the whole parent chain: a window that is active itself under a hidden parent counts as
  // not shown.
  const bool shown = window && window->gameObject().activeInHierarchy();
  nlohmann::json j = {{"shown", shown}, {"page", -1}, {"pages", 0}, {"text", ""}};
  if (!shown) return j;
  const auto& pages = window->pages();
  const int page = window->currentPage();
  j["page"] = page;
  j["pages"] = pages.size();
  // The range is tested while the index is signed, since -1 cast to size_t would become a huge
  // index. Out of range, the text stays empty while "page" still gives the index.
  if (page >= 0 && page < static_cast<int>(pages.size()))
    j["text"] = pages[static_cast<size_t>(page)];
  return j;
}

}  // namespace vigil
