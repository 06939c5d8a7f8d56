#pragma once
// A button: pointer down tells the components of its object (OnPointerDown, by the UiSystem)
// and runs the scene-bound onPointerDown calls; lifting the pointer that pressed it runs the
// onPointerUp calls wherever it is lifted (or cancelled), so a held control always lets go; lifted
// over the button it also clicks: the onClick event is raised and the onClick calls run. A held
// button that goes (hidden, disabled: its mode ended under the finger) lets go then; the press
// still belongs to it, so whatever shows in its place hears nothing of it until the next press.
// Several fingers on one button hold it once: the onPointerDown calls run for the first, the
// onPointerUp calls (and the click, when lifted over it) for the last to lift.
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiCall.h"

namespace vigil {

class Button : public Selectable {
 public:
  void OnPress(const PointerEventData& e) override;
  void OnRelease(const PointerEventData& e, bool over) override;
  void OnDisable() override;
  // Clicks as a lifted pointer would (does nothing when not interactable).
  void Click();

  static void Reflect(ClassBuilder& b);

  Event<> onClick;
  std::vector<UiCall> onClickCalls;
  std::vector<UiCall> onPointerDownCalls;
  std::vector<UiCall> onPointerUpCalls;
};

}  // namespace vigil
