#pragma once
// The HUD's mission-zone warning (UIManager::_questBorderWarning), inactive while the hero is
// inside the zone. Shown, it counts _warningTime seconds of game time down on its label
// ("15s" first) in its late step; at 0 it hides its visible part and starts the mission's
// ending (QuestBase::End(false, own object)) on itself. Coming back inside hides it.
//
// Once the countdown has run out, coming back inside no longer hides the object: the ending runs
// on it and hides it itself when it is done (so a hero who returns during the ending's wait
// cannot leave the mission half ended).
//
// Scene data: _ui (the visible part, a child), _timerTextField (the countdown label),
// _warningTime.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class GameObject;
class QuestBase;
class Text;

class QuestBorderWarning : public Component {
 public:
  // Called every frame through UIManager::ShowQuestBorderWarning: a countdown in progress is
  // not restarted; show false hides the warning.
  void Show(bool show, QuestBase* quest);
  // Seconds left (dump: mission.zoneCountdown); meaningful while the object is active.
  float timer() const { return _timer; }
  bool counting() const;
  bool expired() const { return _disabled; }

  void LateUpdate() override;

  // "{0}s" ("{0} с" in Russian, with a decimal comma): `seconds` rounded to one decimal (halves
  // to even), without a trailing ".0".
  static std::string FormatSeconds(float seconds);

  static void Reflect(ClassBuilder& b);

 protected:
  Ref<QuestBase> _linkedQuest;
  Ref<GameObject> _ui;
  Ref<Text> _timerTextField;
  float _warningTime = 15.0f;  // scene data: seconds the hero may stay outside
  float _timer = 0;
  bool _disabled = false;
};

}  // namespace vigil
