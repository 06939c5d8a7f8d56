/*
 * Decides which end panel buttons are active and places them in a centred row. SetButtonsByEndType
 * hides all four, shows those of the case, then calls LayOut, which takes its list from the active
 * flags just set, so that order must stay.
 */
#include "game/interface/EndPanelButtonHolder.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace vigil {

void EndPanelButtonHolder::Reflect(ClassBuilder& b) {
  b.Field("_reviveBtn", &EndPanelButtonHolder::_reviveBtn)
      .Field("_restartBtn", &EndPanelButtonHolder::_restartBtn)
      .Field("_resumeBtn", &EndPanelButtonHolder::_resumeBtn)
      .Field("_menuBtn", &EndPanelButtonHolder::_menuBtn)
      .Field("_spacing", &EndPanelButtonHolder::_spacing)
      .Method("DisableButtons", &EndPanelButtonHolder::DisableButtons);
}

void EndPanelButtonHolder::Show(const Ref<GameObject>& button, const char* field, bool show) {
  // An unset button is logged only when it should appear, so DisableButtons stays silent about it.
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
      break;
    case EndType::MissionDeath:
      Show(_reviveBtn, "_reviveBtn", true);
      Show(_restartBtn, "_restartBtn", true);
      Show(_menuBtn, "_menuBtn", true);
      break;
    case EndType::MissionFailed:
      Show(_restartBtn, "_restartBtn", true);
      Show(_resumeBtn, "_resumeBtn", true);
      Show(_menuBtn, "_menuBtn", true);
      break;
  }
  // A number outside the three (bad data) leaves no buttons.
  LayOut();
}

void EndPanelButtonHolder::LayOut() {
  // Without a positive spacing the buttons stay where they are.
  if (_spacing <= 0) return;
  std::vector<RectTransform*> shown;
  float width = 0;
  // The order of this list is the order from left to right.
  for (const Ref<GameObject>* b : {&_reviveBtn, &_restartBtn, &_resumeBtn, &_menuBtn}) {
    GameObject* button = b->get();
    // The button's own flag is asked, because EndPanel::Show activates the panel only after this
    // has run.
    RectTransform* rect =
        button && button->activeSelf() ? button->GetComponent<RectTransform>() : nullptr;
    if (!rect) continue;
    // The gap is added from the second button on: three buttons 100 wide with spacing 20 give 340.
    width += rect->sizeDelta.x + (shown.empty() ? 0 : _spacing);
    shown.push_back(rect);
  }
  float x = -width / 2;
  for (RectTransform* rect : shown) {
    // x is the button's left edge, while the anchored position places its pivot. In that example x
    // starts at -170, and pivots of 0.5 land at -120, 0 and 120.
    rect->anchoredPosition.x = x + rect->sizeDelta.x * rect->pivot.x;
    x += rect->sizeDelta.x + _spacing;
  }
}

}  // namespace vigil
