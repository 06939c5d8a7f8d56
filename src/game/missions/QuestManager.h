#pragma once
// The mission manager of the game scene, reached through QuestManager::Instance (set when it
// wakes, cleared when it is destroyed). Its direct children carrying a QuestBase are the
// missions, in child order (mission id = position). When it wakes it reads one mission data
// file per mission (_qData, in mission order) and builds every mission's stages. Missions are
// played one after the other: the stored "CurQuest" is the id of the current one (the number
// won so far). _newQuestNoticeDelay seconds of game time after the scene starts, or after a
// mission ends, the HUD's text window announces new missions and the current mission's start
// marker is placed (plus the joystick tip for the first mission); a notice that falls due
// while the player is busy (paused, a window up, a fight) waits until he is free. Not on a scene
// loaded to restart a mission (RestartArgs): the HUD's start step begins it at once.
//
// Who calls what:
//   QuestBase::Begin        -> OnQuestStart()            (mission active; fight button off)
//   UIManager::HideQuestDialog -> OnDialogEnded()        (the stage's tip follows)
//   QuestEntity::Die ("EnemyDead"), FightButton ("FightButton"), QuestPoint and CustomEvent
//                           -> OnEventOccurred(name)     (dropped unless a mission is active)
//   QuestCompletePanel::Hide -> OnQuestEnded(true); QuestBase::End(false) -> OnQuestEnded(false)
//   UIManager::ShowQuestDialog -> GetCurrentQuestName()  (the dialog's title)
//   PlayerControl::OnDie    -> IsQuestActive()           (mission death panel)
// Fights with mission guards (one guard on the hero at a time) go through
// FightManager::OnQuestFightUpdated, not through here.
//
// Faults (logged, play goes on): "Quest data count is not match." when _qData and the missions
// differ in number (a mission without data gets no stages and no reward); a data file that
// cannot be read or parsed (named with the field); a stage id missing from a mission's data
// (the stage is skipped); the marker template missing (no marker is placed).
#include <memory>
#include <string>
#include <vector>

#include "game/interface/LocalizationManager.h"
#include "game/missions/GlobalQuestsData.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneSingleton.h"

namespace vigil {

class ClassBuilder;
class GameObject;
class QuestBase;

class QuestManager : public Component, public SceneSingleton<QuestManager> {
 public:
  static inline const std::string CurQuestKey = "CurQuest";

  Ref<GameObject> QuestStartMarkerPref;  // scene data: the start marker template (QuestMarker)

  bool IsQuestActive() const { return _isQuestActive; }
  // Current mission id + 1 (the 1-based number of the mission on offer).
  static int QuestNumber();
  // The stored "CurQuest" (default 0): missions won so far. Writing saves at once.
  static int CurrentQuestId();
  static void SetCurrentQuestId(int id);
  // The mission at CurrentQuestId(); nullptr when every mission is done (or none exists).
  QuestBase* CurrentQuest() const;
  int QuestCount() const { return static_cast<int>(_questsList.size()); }
  const std::vector<Ref<QuestBase>>& quests() const { return _questsList; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // A mission began (QuestBase::Begin): it counts as active and the fight button goes dark.
  void OnQuestStart();
  // The mission dialog was closed (UIManager::HideQuestDialog).
  void OnDialogEnded();
  // A game event; reaches the current mission's stage only while a mission is active.
  void OnEventOccurred(const std::string& eventType);
  // The current mission ended: won (the result panel was closed; "CurQuest" + 1 is stored) or
  // lost. The population comes back and the next offer is scheduled while missions remain.
  void OnQuestEnded(bool win);
  // The current mission's title key (the dialog's title); Q1Name when there is none.
  LocalizationManager::TextItems GetCurrentQuestName() const;

  // Delayed by name ("ShowNewQuestsNotice"): the notice window, the marker, the first tip.
  void ShowNewQuestsNotice();
  // The restart flow (UIManager's start step): the hero is moved to the current mission's start
  // position and the mission begins.
  void BeginCurrentQuestAtItsStart();
  // The restart carried by the scene load: the end panel's Restart reloads the scene with
  // RestartArgs(), and the new scene's start steps read SceneLoadedForRestart() (true for the
  // whole of that scene; a later load without the argument is no restart).
  static constexpr const char* RestartArg = "RestartQuest";
  static SceneArgs RestartArgs();
  // The stored flag of a restart (the HUD's RestartQuest), set before the reload.
  static constexpr const char* RestartQuestKey = "RestartQuest";
  static bool SceneLoadedForRestart();

  float TipJoystickTime = 5.0f;  // seconds the first mission's joystick tip stays
  // A notice that falls due while the HUD is busy (a pause, a window, a dialog, an advert, a
  // fight) is asked again this many seconds of game time later, so it opens once the player is
  // free: after Resume, or within this time of the fight's end.
  static constexpr float NoticeRetryDelay = 0.5f;

  static void Reflect(ClassBuilder& b);

 private:
  void ScheduleNotice();
  void LoadData();

  std::vector<AssetPath> _qData;  // scene data: one mission data file per mission, in id order
  std::vector<std::unique_ptr<GlobalQuestsData>> _data;  // read from _qData in Awake; null: unread
  std::vector<Ref<QuestBase>> _questsList;
  float _newQuestNoticeDelay = 10.0f;  // scene data: seconds of game time before an offer
  bool _isQuestActive = false;
};

}  // namespace vigil
