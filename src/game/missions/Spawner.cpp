/*
 * Instantiates a template on activation and passes the copy to the current mission, which then
 * answers for its removal. The copy is made before the mission is looked up, and a missing manager
 * is handled just like a manager with no current mission: an error is logged.
 */
#include "game/missions/Spawner.h"

#include "game/missions/QuestBase.h"
#include "game/missions/QuestManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace vigil {

void Spawner::Reflect(ClassBuilder& b) { b.Field("_somethingToSpawn", &Spawner::_somethingToSpawn); }

void Spawner::OnEnable() {
  const GameObject* pref = _somethingToSpawn.get();
  if (!pref) {
    Log::Error("Spawner on '" + gameObject().Path() + "': _somethingToSpawn is not set; nothing spawned");
    return;
  }
  GameObject* copy = Instantiate(*pref, transform().position(), Quat(1, 0, 0, 0));
  QuestManager* manager = QuestManager::Instance;
  if (QuestBase* quest = manager ? manager->CurrentQuest() : nullptr) {
    quest->AddTempStuff(copy);
  } else {
    Log::Error("Spawner on '" + gameObject().Path() + "': no current mission; the spawned object stays");
  }
}

}  // namespace vigil
