#pragma once
// The mission dialog: the mission's title over its narrative text, cut into pages at blanks
// within _maxTextLength characters ("..." ends every page but the last). "Next" turns the
// pages; after the last one the armor offer shows (not for the second mission's second stage),
// and when it closes UIManager::HideQuestDialog restarts time and tells the mission manager.
#include <string>
#include <vector>

#include "game/monetisation/IShowVideo.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;

class QuestDialogWindow : public Component, public IShowVideo {
 public:
  // Both texts already localized; game time already stopped (UIManager::ShowQuestDialog).
  void InitiateDialog(const std::string& missionName, const std::string& dialogText);
  void NextClick();
  void OnRewardedPanelClosed() override;

  // The page shown (dump: ui.dialog) and all pages.
  const std::vector<std::string>& pages() const { return _dialogParts; }
  int currentPage() const { return _currentPartIndex; }

  static void Reflect(ClassBuilder& b);

 protected:
  int _maxTextLength = 240;  // scene data: page limit in characters
  int _currentPartIndex = 0;
  std::vector<std::string> _dialogParts;
};

}  // namespace vigil
