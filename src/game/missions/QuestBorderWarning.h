#pragma once
// The HUD's mission-zone warning (UIManager::_questBorderWarning), inactive while the hero is
// inside the zone. Shown, it counts _warningTime seconds of game time down on its label
// ("15s" first); at 0 it hides its visible part and starts the mission's ending
// (QuestBase::End(false, own object)) on itself. Coming back inside hides it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class QuestBase;

class QuestBorderWarning : public Component {
 public:
  // Called every frame through UIManager::ShowQuestBorderWarning: a countdown in progress is
  // not restarted; show false hides the warning.
  void Show(bool show, QuestBase* quest);
  // Seconds left (dump: mission.zoneCountdown); meaningful while the object is active.
  float timer() const { return _timer; }
  bool counting() const;

  static void Reflect(ClassBuilder& b);

 protected:
  float _warningTime = 15.0f;  // scene data: seconds the hero may stay outside
  float _timer = 0;
  bool _disabled = false;
};

}  // namespace vigil
