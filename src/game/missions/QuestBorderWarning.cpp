/*
 * Counts down the time the hero may spend outside a mission's zone and starts the losing ending
 * when it runs out. Show arms or cancels the countdown, LateUpdate advances it, and _disabled
 * marks it as expired, after which Show(false) leaves the object active for the ending.
 */
#include "game/missions/QuestBorderWarning.h"

#include <cmath>
#include <cstdio>

#include "game/interface/LocalizationManager.h"
#include "game/missions/QuestBase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/device/Device.h"
#include "platform/ui/Text.h"

namespace vigil {

void QuestBorderWarning::Reflect(ClassBuilder& b) {
  b.Field("_ui", &QuestBorderWarning::_ui)
      .Field("_timerTextField", &QuestBorderWarning::_timerTextField)
      .Field("_warningTime", &QuestBorderWarning::_warningTime);
}

bool QuestBorderWarning::counting() const { return gameObject().activeInHierarchy() && !_disabled; }

std::string QuestBorderWarning::FormatSeconds(float seconds) {
  // nearbyint rounds halves to even in the default rounding mode.
  const double tenths = std::nearbyint(static_cast<double>(seconds) * 10.0);
  // 14.94 becomes 149 tenths and prints "14.9"; 14.96 becomes 150, a multiple of ten, and prints
  // "15".
  char buf[32];
  if (std::fmod(tenths, 10.0) == 0.0) {
    std::snprintf(buf, sizeof buf, "%.0f", tenths / 10.0);
  } else {
    std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0);
  }
  std::string number = buf;
  // A slightly negative input such as -0.02 rounds to negative zero, which printf writes with its
  // sign.
  if (number == "-0") number = "0";
  // Russian writes a decimal comma.
  if (Device::Language() == SystemLanguage::Russian) {
    for (char& c : number)
      if (c == '.') c = ',';
  }
  std::string text = LocalizationManager::GetText(LocalizationManager::TextItems::SecondsCountdown);
  const size_t at = text.find("{0}");
  if (at == std::string::npos) return number;
  return text.replace(at, 3, number);
}

void QuestBorderWarning::Show(bool show, QuestBase* quest) {
  GameObject& self = gameObject();
  if (self.activeSelf() && !show) {
    if (!_disabled) self.SetActive(false);
    return;
  }
  // A repeated Show(true) stops here, so _timer keeps running down instead of being refilled each
  // frame.
  if (self.activeSelf() || !show) return;
  if (GameObject* ui = _ui.get()) ui->SetActive(true);
  _linkedQuest = Ref<QuestBase>(quest);
  _timer = _warningTime;
  _disabled = false;
  self.SetActive(true);
}

void QuestBorderWarning::LateUpdate() {
  if (_disabled) return;
  // Written before the subtraction, so the first frame shows the full _warningTime.
  if (Text* label = _timerTextField.get()) label->SetText(FormatSeconds(_timer));
  _timer -= Time::deltaTime();
  if (_timer > 0) return;
  if (GameObject* ui = _ui.get()) ui->SetActive(false);
  _disabled = true;
  if (QuestBase* quest = _linkedQuest.get()) StartRoutine(quest->End(false, &gameObject()));
}

}  // namespace vigil
