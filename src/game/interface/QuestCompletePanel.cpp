#include "game/interface/QuestCompletePanel.h"

#include "game/missions/QuestReward.h"
#include "platform/core/Reflect.h"

namespace vigil {

void QuestCompletePanel::Reflect(ClassBuilder& b) {
  b.Method("ShowResultPanel", &QuestCompletePanel::ShowResultPanel).Method("Hide", &QuestCompletePanel::Hide);
}

void QuestCompletePanel::Show(QuestReward&) {}
void QuestCompletePanel::OnRewardedPanelClosed() {}
void QuestCompletePanel::ShowResultPanel(bool) {}
void QuestCompletePanel::FinalizeResults() {}
void QuestCompletePanel::Hide() {}

}  // namespace vigil
