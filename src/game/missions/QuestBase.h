#pragma once
// One mission in the game scene: a direct child of the QuestManager's object, with its id, the
// start marker's place, its zone border and, per stage k (0-based), a child object "Stage k+1"
// holding that stage's world objects (switched on while the stage runs). Begin (the start
// marker, or the HUD's restart flow) runs the stages in order; the last one's events win the
// mission (2 s later the result panel pays the reward); the zone warning's countdown loses it
// (End(false, warning) on the warning's object: the end panel, then 2 s of game time after the
// player resumes, the manager is told). While it runs the city's population is switched off.
//
// Scene data: QuestId (its place among the manager's missions), _markerPosition (where the
// start marker stands and where a restart puts the hero), _questZoneBorder.
#include <memory>
#include <vector>

#include "game/missions/QuestReward.h"
#include "game/missions/QuestStage.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class GameObject;
class QuestZoneBorder;
class Transform;
struct StageData;

class QuestBase : public Component {
 public:
  int QuestId = 0;  // scene data: 0-based, equal to the child position under the manager

  int Id() const { return QuestId; }
  // The stage in progress (or the last one run); nullptr before the first Begin.
  QuestStage* CurrentStage() const;
  int CurrentStageId() const;  // -1 before the first Begin
  Vec3 StartPosition() const;  // world position of _markerPosition (own position when unset)
  const std::vector<std::unique_ptr<QuestStage>>& Stages() const { return _stages; }
  const QuestReward& reward() const { return _reward; }
  bool HasMarker() const { return static_cast<bool>(_questMarkerObj); }

  // Places the manager's start marker at _markerPosition unless one stands already.
  void ShowQuestMarker();
  // The reward paid on a win (the manager, at scene load).
  void Init(const QuestReward& reward);
  // The increased reward was taken on the result panel: this mission's record pays `rate` times
  // its money and experience from now on.
  void MultiplyReward(int rate);
  // Starts stage 0 (nothing when there are no stages), activates the zone border on the hero,
  // switches the population off, tells the manager, removes the marker.
  void Begin();
  void BeginStage(QuestStage& stage);
  // Appends a stage built from `stageData` (the manager, at scene load, in stage id order).
  virtual void AddStage(const StageData& stageData);
  // The dialog of the current stage was closed.
  void OnDialogEnded();
  // One game event for the current stage.
  void OnEventOccurred(const std::string& eventType);
  // The current stage's events are complete: its group goes off, the next stage begins or,
  // after the last, End(true) starts on this object.
  void NextStage();
  // The mission's ending as a routine; start it on the object that ends the mission (this one
  // for a win, the border warning's for a loss). `warningObj`: that warning's object or null.
  virtual Routine End(bool win, GameObject* warningObj);
  // Opens stage `stageId` once no fight runs, if it is still the current one.
  Routine BeginAfterFight(int stageId);
  static constexpr float FightPollSeconds = 0.25f;
  // Registers an object made for this run (a spawner's copy), destroyed when the mission ends.
  void AddTempStuff(GameObject* tempObj);

  float EndDelay = 2.0f;  // seconds of game time before the result/failure

  static void Reflect(ClassBuilder& b);

 private:
  void ActivateStageObjects(int stageId, bool activate);
  void ClearTempStuff();

  Ref<GameObject> _questMarkerObj;
  std::vector<std::unique_ptr<QuestStage>> _stages;
  int _currentStage = -1;                 // index into _stages
  int _earlierKills = 0;  // guards killed while a stage that counts no kills was current
  Ref<Transform> _markerPosition;         // scene data
  Ref<QuestZoneBorder> _questZoneBorder;  // scene data
  std::vector<Ref<GameObject>> _tempStuff;
  QuestReward _reward;  // shown by the result panel, which reports an increased reward's rate
};

}  // namespace vigil
