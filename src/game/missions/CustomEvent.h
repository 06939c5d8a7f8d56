#pragma once
// A named mission event on any object. LogEvent raises it through QuestManager::OnEventOccurred
// (dropped there unless a mission runs). The HUD's Attack, Block, aim and hook buttons carry one
// each ("Attack", "Block", "Aim", "Hook") beside an EventListenerUI, which raises it on every
// press; scene data may also bind a button's click to LogEvent.
//
// Scene data: _eventType.
#include <string>

#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;

class CustomEvent : public Component {
 public:
  void LogEvent();
  const std::string& eventType() const { return _eventType; }

  static void Reflect(ClassBuilder& b);

 private:
  std::string _eventType;
};

}  // namespace vigil
