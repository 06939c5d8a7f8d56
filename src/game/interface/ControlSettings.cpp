#include "game/interface/ControlSettings.h"

#include "game/interface/ControlsLayout.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace vigil {

void ControlSettings::Reflect(ClassBuilder& b) {
  b.Field("LookSlider", &ControlSettings::LookSlider)
      .Field("ArrangeButton", &ControlSettings::ArrangeButton)
      .Method("OnLookSlider", &ControlSettings::OnLookSlider)
      .Method("OnArrange", &ControlSettings::OnArrange);
}

void ControlSettings::Start() {
  for (const char* missing :
       {LookSlider ? "" : "LookSlider", ArrangeButton ? "" : "ArrangeButton"}) {
    if (*missing)
      Log::Error("ControlSettings on '" + gameObject().Path() + "': " + missing + " is not set");
  }
  OnEnable();
  if (Slider* s = LookSlider.get())
    s->onValueChanged.Subscribe(this, &ControlSettings::OnLookSlider);
  if (Button* b = ArrangeButton.get()) b->onClick.Subscribe(this, &ControlSettings::OnArrange);
  _wired = true;
}

void ControlSettings::OnEnable() {
  if (Slider* s = LookSlider.get())
    s->SetValueWithoutNotify(ControlsLayout::StoredLookSensitivity());
}

void ControlSettings::OnDestroy() {
  if (!_wired) return;
  if (Slider* s = LookSlider.get())
    s->onValueChanged.Unsubscribe(this, &ControlSettings::OnLookSlider);
  if (Button* b = ArrangeButton.get()) b->onClick.Unsubscribe(this, &ControlSettings::OnArrange);
}

void ControlSettings::OnLookSlider(float sensitivity) {
  if (ControlsLayout* layout = ControlsLayout::Instance) {
    layout->SetLookSensitivity(sensitivity);
    return;
  }
  if (Prefs::HasStore()) Prefs::SetFloat(ControlsLayout::SensitivityKey, sensitivity);
  if (auto* ui = Engine::Current().GetSystem<UiSystem>())
    ui->dragLookDegrees = ControlsLayout::LookDegrees(sensitivity);
}

void ControlSettings::OnArrange() {
  if (ControlsLayout* layout = ControlsLayout::Instance) layout->BeginArrange();
}

}  // namespace vigil
