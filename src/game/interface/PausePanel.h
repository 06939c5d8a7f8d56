#pragma once
// The pause panel's record of the hero's progress, filled afresh each time the panel opens:
// experience (truncated), level, money, missions completed (the stored "CurQuest", the index of
// the current mission, which counts the missions won), hidden objects "<found>/20", enemies and
// civilians killed, and the status as the localized Good (PlayerStats::GoodStatus and up) or Evil.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class Text;

class PausePanel : public Component {
 public:
  void OnEnable() override;

  static void Reflect(ClassBuilder& b);

  // Scene data; a label left unset is skipped.
  Ref<Text> _expText;
  Ref<Text> _levelText;
  Ref<Text> _moneyText;
  Ref<Text> _missionsText;
  Ref<Text> _hidObjText;
  Ref<Text> _enemiesText;
  Ref<Text> _civilianText;
  Ref<Text> _statusText;
};

}  // namespace vigil
