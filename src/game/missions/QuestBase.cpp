#include "game/missions/QuestBase.h"

#include <algorithm>
#include <string>

#include "game/city/Mayor.h"
#include "game/combat/FightManager.h"
#include "game/hero/PlayerControl.h"
#include "game/interface/EndType.h"
#include "game/interface/UIManager.h"
#include "game/missions/QuestManager.h"
#include "game/missions/QuestMarker.h"
#include "game/missions/QuestZoneBorder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace vigil {

namespace {
// The event a mission guard raises when it dies (QuestEntity::Die).
constexpr const char* kKillEvent = "EnemyDead";
}  // namespace

void QuestBase::Reflect(ClassBuilder& b) {
  b.Field("QuestId", &QuestBase::QuestId)
      .Field("_markerPosition", &QuestBase::_markerPosition)
      .Field("_questZoneBorder", &QuestBase::_questZoneBorder)
      .Field("EndDelay", &QuestBase::EndDelay, 0, 3600)
      .Method("Begin", &QuestBase::Begin)
      .Method("ShowQuestMarker", &QuestBase::ShowQuestMarker)
      .Method("NextStage", &QuestBase::NextStage);
}

QuestStage* QuestBase::CurrentStage() const {
  // -1 is tested before the cast, which would turn it into a huge index.
  return _currentStage < 0 ? nullptr : _stages[static_cast<size_t>(_currentStage)].get();
}

int QuestBase::CurrentStageId() const {
  const QuestStage* stage = CurrentStage();
  return stage ? stage->Id() : -1;
}

Vec3 QuestBase::StartPosition() const {
  const Transform* marker = _markerPosition.get();
  return marker ? marker->position() : transform().position();
}

void QuestBase::ShowQuestMarker() {
  if (_questMarkerObj) return;
  QuestManager* manager = QuestManager::Instance;
  const GameObject* pref = manager ? manager->QuestStartMarkerPref.get() : nullptr;
  if (!pref) {
    Log::Error("QuestBase on '" + gameObject().Path() +
               "': QuestManager.QuestStartMarkerPref is not set; no start marker");
    return;
  }
  GameObject* marker = Instantiate(*pref, StartPosition(), Quat(1, 0, 0, 0));
  _questMarkerObj = Ref<GameObject>(marker);
  if (QuestMarker* m = marker->GetComponentInChildren<QuestMarker>()) {
    // Without this link the marker's trigger has no mission to begin.
    m->LinkQuest(this);
  } else {
    Log::Error("QuestBase on '" + gameObject().Path() +
               "': the start marker template has no QuestMarker");
  }
}

void QuestBase::Init(const QuestReward& reward) { _reward = reward; }

void QuestBase::MultiplyReward(int rate) {
  _reward.Exp *= rate;
  _reward.Gold *= rate;
}

void QuestBase::Begin() {
  if (_stages.empty()) return;
  // A mission begun again after a failure in the same scene starts from fresh stages: with the
  // old counts its finished stages would ignore every event and it could never be won.
  for (const auto& stage : _stages) {
    stage->Reset();
    ActivateStageObjects(stage->Id(), false);
  }
  _earlierKills = 0;
  BeginStage(*_stages.front());
  PlayerControl* hero = PlayerControl::Instance;
  if (QuestZoneBorder* border = _questZoneBorder.get()) {
    border->Init(this, hero ? &hero->transform() : nullptr);
  } else {
    Log::Error("QuestBase on '" + gameObject().Path() +
               "': _questZoneBorder is not set; the mission has no zone");
  }
  if (Mayor* mayor = Mayor::Instance) mayor->OnMisson(true);
  if (QuestManager* manager = QuestManager::Instance) manager->OnQuestStart();
  if (GameObject* marker = _questMarkerObj.get()) Destroy(marker);
  _questMarkerObj.reset();
}

void QuestBase::BeginStage(QuestStage& stage) {
  ActivateStageObjects(stage.Id(), true);
  for (size_t i = 0; i < _stages.size(); ++i) {
    if (_stages[i].get() == &stage) _currentStage = static_cast<int>(i);
  }
  // A guard killed while an earlier stage was current (the fight's first lessons still showing
  // their tips) counts for the first stage that asks for kills: otherwise that stage would wait
  // for a guard who is already dead and the mission could never be won.
  if (_earlierKills > 0 && stage.data().EventType == kKillEvent) {
    _earlierKills -= stage.CountEarlier(_earlierKills);
    if (stage.eventsLeft() <= 0) {
      stage.Finish();
      return;
    }
  }
  // A stage's dialog stops the game: one that falls due while a fight runs (the meeting place
  // reached with a thug at the hero) waits for the fight's end, like any other window.
  LocalizationManager::TextItems dialog;
  const FightManager* fights = FightManager::Instance;
  if (fights && fights->IsFight() && QuestStage::TextKey(stage.data().DialogText, dialog)) {
    StartRoutine(BeginAfterFight(stage.Id()));
    return;
  }
  stage.Begin();
}

Routine QuestBase::BeginAfterFight(int stageId) {
  while (FightManager::Instance && FightManager::Instance->IsFight())
    co_await WaitForSeconds(FightPollSeconds);
  // The mission may have ended or begun again meanwhile: only the stage still current opens.
  QuestStage* stage = CurrentStage();
  if (stage && stage->Id() == stageId && QuestManager::Instance &&
      QuestManager::Instance->IsQuestActive())
    stage->Begin();
}

void QuestBase::AddStage(const StageData& stageData) {
  _stages.push_back(std::make_unique<QuestStage>(stageData, *this));
}

void QuestBase::OnDialogEnded() {
  if (QuestStage* stage = CurrentStage()) stage->ShowDialog(false);
}

void QuestBase::OnEventOccurred(const std::string& eventType) {
  QuestStage* stage = CurrentStage();
  if (!stage) return;
  if (eventType == kKillEvent && stage->data().EventType != kKillEvent) ++_earlierKills;
  stage->OnEventOccurred(eventType);
}

void QuestBase::NextStage() {
  QuestStage* stage = CurrentStage();
  if (!stage) return;
  // The stage's own id names its group, so a mission whose data skipped an id still switches
  // the right one.
  ActivateStageObjects(stage->Id(), false);
  // With three stages, index 1 leads to index 2; index 2 has no successor, so the win routine
  // starts.
  const size_t i = static_cast<size_t>(_currentStage);
  if (i + 1 < _stages.size()) {
    BeginStage(*_stages[i + 1]);
  } else {
    StartRoutine(End(true, nullptr));
  }
}

Routine QuestBase::End(bool win, GameObject* warningObj) {
  // Held weakly: the warning object may be destroyed while this waits.
  Ref<GameObject> warning(warningObj);
  if (!win) {
    if (QuestStage* stage = CurrentStage()) {
      ActivateStageObjects(stage->Id(), false);
      stage->OnQuestFailed();
    }
    if (UIManager* hud = UIManager::Instance) hud->OnMissionFailed(EndType::MissionFailed);
  }
  co_await WaitForSeconds(EndDelay);
  if (win) {
    if (UIManager* hud = UIManager::Instance) {
      // Held weakly: the panel may answer after this mission is gone.
      hud->ShowQuestCompletePanel(_reward, [self = Ref<QuestBase>(this)](int rate) {
        if (QuestBase* mission = self.get()) mission->MultiplyReward(rate);
      });
    } else if (QuestManager* manager = QuestManager::Instance) {
      manager->OnQuestEnded(true);
    }
  } else if (QuestManager* manager = QuestManager::Instance) {
    manager->OnQuestEnded(false);
  }
  ClearTempStuff();
  if (QuestZoneBorder* border = _questZoneBorder.get()) border->gameObject().SetActive(false);
  if (GameObject* w = warning.get()) w->SetActive(false);
}

void QuestBase::AddTempStuff(GameObject* tempObj) {
  if (!tempObj) return;
  auto same = [tempObj](const Ref<GameObject>& o) { return o.get() == tempObj; };
  if (std::none_of(_tempStuff.begin(), _tempStuff.end(), same)) _tempStuff.emplace_back(tempObj);
}

void QuestBase::ActivateStageObjects(int stageId, bool activate) {
  // Ids count from 0 and child names from 1, so id 0 switches "Stage 1". A stage without such a
  // child is passed over silently.
  if (GameObject* group = gameObject().FindChild("Stage " + std::to_string(stageId + 1))) {
    group->SetActive(activate);
  }
}

void QuestBase::ClearTempStuff() {
  for (const Ref<GameObject>& o : _tempStuff) {
    // An object already destroyed during the mission gives null here.
    if (GameObject* obj = o.get()) Destroy(obj);
  }
  _tempStuff.clear();
}

}  // namespace vigil
