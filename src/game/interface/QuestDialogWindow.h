#pragma once
// The mission dialog: the mission's title over its narrative text, cut into pages at blanks
// within _maxTextLength characters ("..." ends every page but the last). "Next" turns the
// pages; after the last one the armor offer shows (not for the second mission's second stage),
// and when it closes UIManager::HideQuestDialog restarts time and tells the mission manager.
//
// Characters are counted as code points, so a Russian page holds as many letters as an English
// one. A stretch of _maxTextLength characters without a blank (one very long word) is cut hard
// after _maxTextLength characters, "..." added, and nothing dropped.
//
// Scene data: _missionNameField, _dialogField (labels), _maxTextLength, _videoPanel (the armor
// offer; unset, the HUD's own armor offer serves, and with neither the dialog closes straight
// after its last page, logged).
#include <string>
#include <vector>

#include "game/monetisation/IShowVideo.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class RewardedAdPanelScript;
class Text;

class QuestDialogWindow : public Component, public IShowVideo {
 public:
  // Both texts already localized; game time already stopped (UIManager::ShowQuestDialog).
  void InitiateDialog(const std::string& missionName, const std::string& dialogText);
  // _dialogField := the page _currentPartIndex.
  void SetDialogText();
  void NextClick();
  void OnRewardedPanelClosed() override;

  // The page shown (dump: ui.dialog) and all pages.
  const std::vector<std::string>& pages() const { return _dialogParts; }
  int currentPage() const { return _currentPartIndex; }

  // The pages of `text` for a limit of `maxLength` characters (code points); one page when
  // maxLength < 1.
  static std::vector<std::string> Paginate(const std::string& text, int maxLength);

  static void Reflect(ClassBuilder& b);

 protected:
  RewardedAdPanelScript* VideoPanel() const;

  Ref<Text> _missionNameField;
  Ref<Text> _dialogField;
  int _maxTextLength = 240;  // scene data: page limit in characters
  std::string _rawDialogText;
  int _currentPartIndex = 0;
  std::vector<std::string> _dialogParts;
  Ref<RewardedAdPanelScript> _videoPanel;
};

}  // namespace vigil
