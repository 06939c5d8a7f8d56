#pragma once
// One stage of a running mission, built from its StageData when the scene loads and owned by
// its QuestBase. Begin opens the stage's dialog (the HUD stops game time) or, with no dialog,
// shows its tip and the HUD highlights bound to it; the stage then counts the events named
// EventType and, when EventsCount have arrived, hides its tip and highlights and asks its
// mission for the next stage. Counters start at EventsCount, and again when the mission begins
// again in the same scene (after a failure).
#include <functional>

#include "game/interface/LocalizationManager.h"
#include "game/missions/StageData.h"

namespace vigil {

class QuestBase;

class QuestStage {
 public:
  // `quest` owns this stage and outlives it.
  QuestStage(const StageData& data, QuestBase& quest);

  int Id() const { return _data.Id; }
  const StageData& data() const { return _data; }
  int eventsLeft() const { return _eventsLeft; }

  // Optional actions; the game sets none. StartAction runs when the play part begins (after
  // the dialog, if any); OnAllEventsOccurred when the events are complete, before NextStage.
  std::function<void()> StartAction;
  std::function<void()> OnAllEventsOccurred;

  // The stage becomes current (QuestBase::BeginStage).
  void Begin();
  // true: opens the dialog when the stage has one (returns whether it did). false: the dialog
  // was closed (QuestManager::OnDialogEnded through the mission): tip, StartAction, true.
  bool ShowDialog(bool show);
  // One game event: counts when it equals EventType exactly and events are still missing.
  void OnEventOccurred(const std::string& eventType);
  // The mission failed: the tip and the highlights go away.
  void OnQuestFailed();
  // Counts from EventsCount again (a mission begun again in the same scene).
  void Reset() { _eventsLeft = _data.EventsCount; }
  // Counts up to `count` events that came before the stage began, without showing anything;
  // returns how many it took.
  int CountEarlier(int count);
  // Every event has come: hides the tip and highlights, then the next stage.
  void Finish();

  // The text key named `name` when it has 2 or more characters and names one; else false.
  static bool TextKey(const std::string& name, LocalizationManager::TextItems& out);

 private:
  void ShowTip(bool show);

  StageData _data;
  QuestBase* _quest;  // the owner; a stage never outlives it
  int _eventsLeft;
};

}  // namespace vigil
