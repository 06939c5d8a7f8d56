/*
 * Drives two buttons of the settings panel and keeps their labels in step with GraphicsSettings,
 * which holds the values; the row itself remembers only whether it has subscribed. Start hooks the
 * clicks and writes both labels. A click changes the stored setting and then calls Refresh, which
 * builds both labels again from what is stored. OnDestroy undoes the subscriptions.
 */
#include "game/interface/GraphicsSettingsRow.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Device.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace vigil {

namespace {
// Asked anew for each label, so the next Refresh follows the device's current language.
bool Russian() { return Device::Language() == SystemLanguage::Russian; }
}  // namespace

void GraphicsSettingsRow::Reflect(ClassBuilder& b) {
  b.Field("QualityButton", &GraphicsSettingsRow::QualityButton)
      .Field("QualityText", &GraphicsSettingsRow::QualityText)
      .Field("BatteryButton", &GraphicsSettingsRow::BatteryButton)
      .Field("BatteryText", &GraphicsSettingsRow::BatteryText)
      .Method("OnQuality", &GraphicsSettingsRow::OnQuality)
      .Method("OnBattery", &GraphicsSettingsRow::OnBattery);
}

std::string GraphicsSettingsRow::QualityLabel() {
  using Q = GraphicsSettings::Quality;
  const Q q = GraphicsSettings::quality();
  if (Russian()) {
    // Anything that is neither Low nor High reads as medium, here and in the English branch.
    const char* v = q == Q::Low ? "низкое" : q == Q::High ? "высокое" : "среднее";
    return std::string("Качество: ") + v;
  }
  const char* v = q == Q::Low ? "Low" : q == Q::High ? "High" : "Medium";
  return std::string("Quality: ") + v;
}

std::string GraphicsSettingsRow::BatteryLabel() {
  const bool on = GraphicsSettings::batterySaver();
  if (Russian()) return std::string("30 кадров/с: ") + (on ? "вкл" : "выкл");
  return std::string("30 FPS: ") + (on ? "On" : "Off");
}

void GraphicsSettingsRow::Start() {
  // Keeps a repeated Start from subscribing twice, which would make one click step the quality
  // twice.
  if (!_wired) {
    if (Button* b = QualityButton.get())
      b->onClick.Subscribe(this, &GraphicsSettingsRow::OnQuality);
    if (Button* b = BatteryButton.get())
      b->onClick.Subscribe(this, &GraphicsSettingsRow::OnBattery);
    // A button that is set yields an empty name and is skipped below; an unset one is logged, and
    // the other still works.
    for (const char* missing :
         {QualityButton ? "" : "QualityButton", BatteryButton ? "" : "BatteryButton"}) {
      if (*missing)
        Log::Error("GraphicsSettingsRow on '" + gameObject().Path() + "': " + missing +
                   " is not set");
    }
    _wired = true;
  }
  Refresh();
}

void GraphicsSettingsRow::OnDestroy() {
  if (!_wired) return;
  if (Button* b = QualityButton.get())
    b->onClick.Unsubscribe(this, &GraphicsSettingsRow::OnQuality);
  if (Button* b = BatteryButton.get())
    b->onClick.Unsubscribe(this, &GraphicsSettingsRow::OnBattery);
  _wired = false;
}

void GraphicsSettingsRow::Refresh() {
  if (Text* t = QualityText.get()) t->SetText(QualityLabel());
  if (Text* t = BatteryText.get()) t->SetText(BatteryLabel());
}

void GraphicsSettingsRow::OnQuality() {
  using Q = GraphicsSettings::Quality;
  const Q q = GraphicsSettings::quality();
  // From Low, three clicks go Medium, High, Low; a value outside the three also lands on Low.
  GraphicsSettings::SetQuality(q == Q::Low ? Q::Medium : q == Q::Medium ? Q::High : Q::Low);
  Refresh();
}

void GraphicsSettingsRow::OnBattery() {
  GraphicsSettings::SetBatterySaver(!GraphicsSettings::batterySaver());
  Refresh();
}

}  // namespace vigil
