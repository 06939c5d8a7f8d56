#pragma once
// One stage of a mission as the mission data file writes it. The stage opens with the dialog
// `DialogText` (a text key's exact name, or fewer than 2 characters for none), then shows the
// tip `TipText` (likewise) and waits for `EventsCount` events named `EventType`.
#include <string>

namespace vigil {

struct StageData {
  int QuestId = 0;         // 0-based mission id (the mission's place under the QuestManager)
  int Id = 0;              // 0-based stage number within its mission; 0..n-1 without gaps
  std::string DialogText;  // e.g. "Q1S1Text"; "" or one character: no dialog
  std::string TipText;     // e.g. "Q1S1Tip"; "" or one character: no tip
  std::string EventType;   // the event the stage counts ("EnemyDead", "FightButton", ...)
  int EventsCount = 0;     // events that complete the stage; 0 or less: it never completes
};

}  // namespace vigil
