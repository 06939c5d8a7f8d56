#pragma once
// The authored data of one mission: its stages, its title key and its reward. One JSON file per
// mission under assets/missions/, listed in the QuestManager's _qData in mission order:
//
//   { "QuestName": "Q1Name",            (a text key by name, or its number)
//     "Reward": { "Gold": 500, "Exp": 300 },
//     "Stages": [ { "QuestId": 0, "Id": 0, "DialogText": "Q1S1Text", "TipText": "Q1S1Tip",
//                   "EventType": "FightButton", "EventsCount": 1 }, ... ] }
//
// Every field is required except a stage's DialogText and TipText (missing: none). Unknown
// fields are errors, so a misspelt name is reported rather than silently defaulted.
#include <string>
#include <vector>

#include "game/interface/LocalizationManager.h"
#include "game/missions/QuestReward.h"
#include "game/missions/StageData.h"

namespace vigil {

class GlobalQuestsData {
 public:
  std::vector<StageData> Stages;
  LocalizationManager::TextItems QuestName = LocalizationManager::TextItems::Q1Name;
  QuestReward Reward;

  // The first stage, in array order, with this QuestId and Id; nullptr when there is none.
  const StageData* GetStageData(int questId, int stageId) const;
  // How many stages carry this QuestId.
  int GetStagesCount(int questId) const;

  // Parses `text`. On a fault: false, `out` untouched, and `err` names `label` (the file) and
  // the field ("missions/mission1.json: Stages[2].EventsCount: expected a whole number").
  // A DialogText/TipText of 2 or more characters that is no text key is not a fault of the
  // file's shape: it is listed in `warnings` (same naming) and the stage runs without it.
  static bool FromJsonText(const std::string& text, const std::string& label, GlobalQuestsData& out,
                           std::string& err, std::vector<std::string>* warnings = nullptr);
};

}  // namespace vigil
