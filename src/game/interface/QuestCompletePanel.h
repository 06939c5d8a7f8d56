#pragma once
// The result panel of a won mission: offers the increased reward (a rewarded video multiplies
// it by _rewardRate), then pays it into PlayerStats and animates it; its button closes it and
// calls QuestManager::OnQuestEnded(true).
#include "game/monetisation/IShowVideo.h"
#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;
struct QuestReward;

class QuestCompletePanel : public Component, public IShowVideo {
 public:
  // `reward` is the mission's own record (QuestBase keeps it for the scene); the increased
  // reward multiplies it in place.
  void Show(QuestReward& reward);
  void OnRewardedPanelClosed() override;
  void ShowResultPanel(bool reward);
  void FinalizeResults();
  void Hide();

  static void Reflect(ClassBuilder& b);
};

}  // namespace vigil
