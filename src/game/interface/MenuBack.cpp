/*
 * Moves one background layer sideways each frame, at the speed HeadMenuBack gives for its index.
 * The layer does not choose when to turn: SetDirection is called by the head's event and sets the
 * sign Drift uses.
 */
#include "game/interface/MenuBack.h"

#include "game/interface/HeadMenuBack.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace vigil {

void MenuBack::Reflect(ClassBuilder& b) {
  b.Field("_layerIndex", &MenuBack::_layerIndex).Field("MovinBackward", &MenuBack::MovinBackward);
}

void MenuBack::Awake() {
  RectTrns = Ref<RectTransform>(GetComponent<RectTransform>());
  if (!RectTrns.get())
    Log::Error("MenuBack on '" + gameObject().Path() +
               "': no RectTransform; the layer stays still");
}

// Subscribing waits for Start because Instance is set in HeadMenuBack::Awake.
void MenuBack::Start() {
  HeadMenuBack* head = HeadMenuBack::Instance;
  if (!head) {
    Log::Error("MenuBack on '" + gameObject().Path() +
               "': no HeadMenuBack in the scene; the layer never turns");
    return;
  }
  head->SetDirectionEvent.Subscribe(this, &MenuBack::SetDirection);
  _subscribed = true;
}

void MenuBack::OnDestroy() {
  // The event is a member of the head, so once Instance is cleared there is nothing to leave.
  if (_subscribed && HeadMenuBack::Instance)
    HeadMenuBack::Instance->SetDirectionEvent.Unsubscribe(this, &MenuBack::SetDirection);
}

void MenuBack::Update() { Drift(); }

void MenuBack::SetDirection(bool backward) { MovinBackward = backward; }

void MenuBack::Drift() {
  RectTransform* rt = RectTrns.get();
  HeadMenuBack* head = HeadMenuBack::Instance;
  if (!rt || !head) return;
  // Scaled by frame time: at 400 units per second, a frame of 0.02 s moves the layer 8 units.
  const float step = Time::deltaTime() * head->GetSpeed(_layerIndex);
  rt->anchoredPosition.x += MovinBackward ? -step : step;
}

}  // namespace vigil
