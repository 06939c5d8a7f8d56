#pragma once
// The end panel's four buttons (Revive, Restart, Resume, Menu; each bound in the scene data to
// the HUD's operation of that name). The panel shows the ones that fit why it opened:
//   HeroDeath: Revive, Menu · MissionDeath: Revive, Restart, Menu ·
//   MissionFailed: Restart, Resume, Menu · any other value: none.
#include "game/interface/EndType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class GameObject;

class EndPanelButtonHolder : public Component {
 public:
  // DisableButtons(), then activates the buttons of `endType`. A button the scene data left
  // unset is logged and the others still show. With _spacing > 0 the shown buttons are then
  // set side by side, centred on the holder, _spacing canvas units apart.
  void SetButtonsByEndType(EndType endType);
  // Hides all four.
  void DisableButtons();

  static void Reflect(ClassBuilder& b);

  Ref<GameObject> _reviveBtn;   // scene data
  Ref<GameObject> _restartBtn;  // scene data
  Ref<GameObject> _resumeBtn;   // scene data
  Ref<GameObject> _menuBtn;     // scene data
  float _spacing = 0;           // scene data: canvas units between shown buttons; 0 keeps them

 private:
  void Show(const Ref<GameObject>& button, const char* field, bool show);
  void LayOut();
};

}  // namespace vigil
