/*
 * Offers missions one at a time, with progress stored as an index into the mission list. Awake
 * collects the missions and builds their stages, which has to happen before one can begin. Control
 * then runs in a loop: a delayed notice places the marker, the mission reports its start, events
 * pass through to it while _isQuestActive is set, and OnQuestEnded clears that flag and schedules
 * the next notice. _qData, _data and _questsList share one index, the mission id.
 */
#include "game/missions/QuestManager.h"

#include "game/city/Mayor.h"
#include "game/combat/FightManager.h"
#include "game/hero/HeroDump.h"
#include "game/hero/PlayerControl.h"
#include "game/interface/UIManager.h"
#include "game/missions/QuestBase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Prefs.h"

namespace vigil {

void QuestManager::Reflect(ClassBuilder& b) {
  // ScheduleNotice and the retry refer to ShowNewQuestsNotice by string, so the name registered
  // here and those strings must change together.
  b.Field("_qData", &QuestManager::_qData)
      .Field("QuestStartMarkerPref", &QuestManager::QuestStartMarkerPref)
      .Field("_newQuestNoticeDelay", &QuestManager::_newQuestNoticeDelay, 0, 3600)
      .Field("TipJoystickTime", &QuestManager::TipJoystickTime, 0, 3600)
      .Method("ShowNewQuestsNotice", &QuestManager::ShowNewQuestsNotice)
      .Method("OnDialogEnded", &QuestManager::OnDialogEnded)
      .Method("OnEventOccurred", &QuestManager::OnEventOccurred)
      .Method("OnQuestEnded", &QuestManager::OnQuestEnded);
}

// Without a preference store the id is 0, so the first mission is the current one.
int QuestManager::CurrentQuestId() { return Prefs::HasStore() ? Prefs::GetInt(CurQuestKey, 0) : 0; }

void QuestManager::SetCurrentQuestId(int id) {
  if (!Prefs::HasStore()) return;
  Prefs::SetInt(CurQuestKey, id);
  Prefs::Save();
}

int QuestManager::QuestNumber() { return CurrentQuestId() + 1; }

QuestBase* QuestManager::CurrentQuest() const {
  const int id = CurrentQuestId();
  // With three missions the valid ids are 0 to 2; the last win stores 3, which gives nullptr here.
  if (id < 0 || id >= QuestCount()) return nullptr;
  return _questsList[static_cast<size_t>(id)].get();
}

void QuestManager::Awake() {
  Claim(this);
  for (Transform* child : transform().children()) {
    QuestBase* quest = child->gameObject().GetComponent<QuestBase>();
    if (!quest) continue;
    bool listed = false;
    // A mission already in the list is not added twice, since a duplicate would shift the
    // positions that CurrentQuest indexes.
    for (const Ref<QuestBase>& q : _questsList) listed = listed || q.get() == quest;
    if (!listed) _questsList.emplace_back(quest);
  }
  if (_questsList.size() != _qData.size()) Log::Info("Quest data count is not match.");
  LoadData();
}

void QuestManager::LoadData() {
  Engine& engine = Engine::Current();
  _data.clear();
  for (const AssetPath& path : _qData) {
    std::string text, err;
    std::vector<std::string> warnings;
    auto data = std::make_unique<GlobalQuestsData>();
    if (!engine.assets().ReadText(path.path, text, err) ||
        !GlobalQuestsData::FromJsonText(text, path.path, *data, err, &warnings)) {
      Log::Error("QuestManager on '" + gameObject().Path() + "': " + err);
      data.reset();
    }
    for (const std::string& w : warnings)
      Log::Error("QuestManager on '" + gameObject().Path() + "': " + w);
    // A failed file still takes its slot, as null. If file 1 cannot be read, _data[2] still
    // belongs to mission 2.
    _data.push_back(std::move(data));
  }
  for (const Ref<QuestBase>& q : _questsList) {
    QuestBase* quest = q.get();
    const int id = quest->Id();
    if (id < 0 || id >= static_cast<int>(_data.size()) || !_data[static_cast<size_t>(id)]) continue;
    const GlobalQuestsData& data = *_data[static_cast<size_t>(id)];
    quest->Init(data.Reward);
    // The file is asked for the mission by its id, so the id inside the data has to agree with the
    // file's place in _qData.
    const int count = data.GetStagesCount(id);
    for (int stageId = 0; stageId < count; ++stageId) {
      if (const StageData* stage = data.GetStageData(id, stageId)) {
        quest->AddStage(*stage);
      } else {
        Log::Error("QuestManager on '" + gameObject().Path() +
                   "': " + _qData[static_cast<size_t>(id)].path + ": mission " +
                   std::to_string(id) + " has no stage with Id " + std::to_string(stageId) +
                   "; the mission runs without it");
      }
    }
  }
}

void QuestManager::Start() {
  // A scene loaded for a restart begins the mission in the HUD's start step instead; this
  // holds whichever of the two start steps runs first.
  if (CurrentQuestId() < QuestCount() && !_isQuestActive && !SceneLoadedForRestart())
    ScheduleNotice();
}

void QuestManager::OnDestroy() { Release(this); }

SceneArgs QuestManager::RestartArgs() { return SceneArgs().SetInt(RestartArg, 1); }

bool QuestManager::SceneLoadedForRestart() {
  const Engine* engine = Engine::TryCurrent();
  if (engine && engine->sceneArgs().GetInt(RestartArg, 0) == 1) return true;
  // The stored flag too: an app that was closed between the restart and the reload begins the
  // mission the player asked to restart at its next start.
  return Prefs::HasStore() && Prefs::GetInt(RestartQuestKey, 0) == 1;
}

void QuestManager::BeginCurrentQuestAtItsStart() {
  QuestBase* quest = CurrentQuest();
  if (!quest) return;
  std::string err;
  // The hero moves before Begin because Begin activates the zone border on him; left elsewhere, he
  // could start outside the zone.
  if (PlayerControl::Instance) TeleportHero(quest->StartPosition(), err);
  quest->Begin();
}

void QuestManager::ScheduleNotice() { Invoke("ShowNewQuestsNotice", _newQuestNoticeDelay); }

void QuestManager::ShowNewQuestsNotice() {
  // Looked up when the notice fires, not when it was scheduled, so it follows the stored id at
  // that moment.
  QuestBase* quest = CurrentQuest();
  if (!quest) return;
  UIManager* hud = UIManager::Instance;
  if (hud && !hud->MayOpenWindow()) {
    Invoke("ShowNewQuestsNotice", NoticeRetryDelay);
    return;
  }
  if (hud)
    hud->ShowTextWindow(LocalizationManager::TextItems::NewMissionNoticeTitle,
                        LocalizationManager::TextItems::NewMissionsNotice);
  // Reached without a HUD too: only the window and the tip depend on it, so the mission can still
  // be started.
  quest->ShowQuestMarker();
  if (hud && CurrentQuestId() == 0)
    hud->ShowTip(LocalizationManager::TextItems::TipJoystick, TipJoystickTime);
}

void QuestManager::OnQuestStart() {
  _isQuestActive = true;
  if (FightManager* fights = FightManager::Instance) fights->DisableFightButton();
}

void QuestManager::OnDialogEnded() {
  if (QuestBase* quest = CurrentQuest()) quest->OnDialogEnded();
}

void QuestManager::OnEventOccurred(const std::string& eventType) {
  if (!_isQuestActive) return;
  if (QuestBase* quest = CurrentQuest()) quest->OnEventOccurred(eventType);
}

void QuestManager::OnQuestEnded(bool win) {
  if (Mayor* mayor = Mayor::Instance) mayor->OnMisson(false);
  _isQuestActive = false;
  // The id advances before the check below. Winning mission 2 of three stores 3 and no notice
  // follows; a loss leaves the id alone, so the same mission is offered again.
  if (win) SetCurrentQuestId(CurrentQuestId() + 1);
  if (CurrentQuestId() < QuestCount()) ScheduleNotice();
}

LocalizationManager::TextItems QuestManager::GetCurrentQuestName() const {
  const int id = CurrentQuestId();
  // Bounded by _data rather than the mission list, and the slot itself may be null after a failed
  // read.
  if (id >= 0 && id < static_cast<int>(_data.size()) && _data[static_cast<size_t>(id)]) {
    return _data[static_cast<size_t>(id)]->QuestName;
  }
  return LocalizationManager::TextItems::Q1Name;
}

}  // namespace vigil
