#pragma once
// Raises the CustomEvent of its own object whenever the widget is pressed (pointer down, so a
// held button such as Block counts at the press). Without a CustomEvent beside it a press does
// nothing.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class CustomEvent;

class EventListenerUI : public Component {
 public:
  void Awake() override;
  void OnPointerDown(const PointerEventData& e) override;

  static void Reflect(ClassBuilder& b);

 private:
  Ref<CustomEvent> _event;  // the CustomEvent on this object (Awake)
};

}  // namespace vigil
