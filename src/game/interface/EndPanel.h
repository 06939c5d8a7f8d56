#pragma once
// The panel shown when the hero dies or a mission fails: a title, a message and the buttons of
// the case (EndPanelButtonHolder). The HUD opens it: SwitchState(End) for a death outside a
// mission (HeroDeath), OnMissionFailed for the other two.
#include "game/interface/EndType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class EndPanelButtonHolder;
class Text;

class EndPanel : public Component {
 public:
  // Title and message := the localized texts of `endType` (HeroDeath: Wasted / PlayerKilled;
  // MissionDeath: MissionDeadTitle / MissionDeadText; MissionFailed: MissionFailedTitle /
  // MissionFailedText; any other value: both empty), the buttons of the case, and then the
  // panel's object is activated.
  void Show(EndType endType);
  // Deactivates the panel's object.
  void Hide();

  static void Reflect(ClassBuilder& b);

  Ref<Text> _titleTextField;                // scene data
  Ref<Text> _mainTextField;                 // scene data
  Ref<EndPanelButtonHolder> _buttonHolder;  // scene data
};

}  // namespace vigil
