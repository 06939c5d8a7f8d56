#include "game/interface/EndPanelButtonHolder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

void EndPanelButtonHolder::Reflect(ClassBuilder& b) {
  b.Field("_reviveBtn", &EndPanelButtonHolder::_reviveBtn)
      .Field("_restartBtn", &EndPanelButtonHolder::_restartBtn)
      .Field("_resumeBtn", &EndPanelButtonHolder::_resumeBtn)
      .Field("_menuBtn", &EndPanelButtonHolder::_menuBtn)
      .Method("DisableButtons", &EndPanelButtonHolder::DisableButtons);
}

void EndPanelButtonHolder::Show(const Ref<GameObject>& button, const char* field, bool show) {
  if (GameObject* b = button.get()) {
    b->SetActive(show);
  } else if (show) {
    Log::Error("EndPanelButtonHolder on '" + gameObject().Path() + "': " + field + " is not set");
  }
}

void EndPanelButtonHolder::DisableButtons() {
  Show(_reviveBtn, "_reviveBtn", false);
  Show(_restartBtn, "_restartBtn", false);
  Show(_resumeBtn, "_resumeBtn", false);
  Show(_menuBtn, "_menuBtn", false);
}

void EndPanelButtonHolder::SetButtonsByEndType(EndType endType) {
  DisableButtons();
  switch (endType) {
    case EndType::HeroDeath:
      Show(_reviveBtn, "_reviveBtn", true);
      Show(_menuBtn, "_menuBtn", true);
      return;
    case EndType::MissionDeath:
      Show(_reviveBtn, "_reviveBtn", true);
      Show(_restartBtn, "_restartBtn", true);
      Show(_menuBtn, "_menuBtn", true);
      return;
    case EndType::MissionFailed:
      Show(_restartBtn, "_restartBtn", true);
      Show(_resumeBtn, "_resumeBtn", true);
      Show(_menuBtn, "_menuBtn", true);
      return;
  }
  // A number outside the three (bad data): no buttons.
}

}  // namespace vigil
