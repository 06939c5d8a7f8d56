/*
 * Runs one mission stage from its opening dialog to its last counted event. Begin either opens the
 * dialog and waits for ShowDialog(false), or goes straight to the tip and StartAction;
 * OnEventOccurred then counts down _eventsLeft and Finish hands over to the mission.
 */
#include "game/missions/QuestStage.h"

#include <algorithm>

#include "game/interface/UIManager.h"
#include "game/missions/QuestBase.h"

namespace vigil {

QuestStage::QuestStage(const StageData& data, QuestBase& quest)
    : _data(data), _quest(&quest), _eventsLeft(data.EventsCount) {}

bool QuestStage::TextKey(const std::string& name, LocalizationManager::TextItems& out) {
  return name.size() >= 2 && LocalizationManager::TryParseTextItem(name, out);
}

void QuestStage::Begin() {
  if (ShowDialog(true)) return;
  ShowTip(true);
  if (StartAction) StartAction();
}

bool QuestStage::ShowDialog(bool show) {
  if (!show) {
    ShowTip(true);
    if (StartAction) StartAction();
    return true;
  }
  LocalizationManager::TextItems dialog;
  if (!TextKey(_data.DialogText, dialog)) return false;
  UIManager* hud = UIManager::Instance;
  if (!hud) return false;
  hud->ShowQuestDialog(dialog);
  return true;
}

void QuestStage::ShowTip(bool show) {
  UIManager* hud = UIManager::Instance;
  if (!hud) return;
  if (show) {
    LocalizationManager::TextItems tip;
    // A stage without a valid tip key gets no highlights either.
    if (!TextKey(_data.TipText, tip)) return;
    hud->ShowTip(tip, -1);
    hud->ShowQuestLighter(_quest->Id(), _data.Id, true);
    return;
  }
  hud->HideTip();
  hud->ShowQuestLighter(_quest->Id(), _data.Id, false);
}

void QuestStage::OnEventOccurred(const std::string& eventType) {
  // Once the count is used up, further events cannot run Finish a second time.
  if (_eventsLeft <= 0) return;
  if (eventType == _data.EventType) --_eventsLeft;
  if (_eventsLeft > 0) return;
  Finish();
}

int QuestStage::CountEarlier(int count) {
  // With 3 events left and a count of 5 it takes 3 and returns 3; a negative count takes none.
  const int taken = std::clamp(count, 0, std::max(_eventsLeft, 0));
  _eventsLeft -= taken;
  return taken;
}

void QuestStage::Finish() {
  ShowTip(false);
  if (OnAllEventsOccurred) OnAllEventsOccurred();
  // Comes last because the next stage may show its own tip, which a later ShowTip(false) would
  // hide.
  _quest->NextStage();
}

void QuestStage::OnQuestFailed() { ShowTip(false); }

}  // namespace vigil
