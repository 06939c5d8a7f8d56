#pragma once
// A highlight that a mission stage's tip switches on: the HUD enables the lighters whose QuestId
// and StageId match the stage whose tip shows, and disables them when the tip hides.
#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;

class UIQuestLighter : public Component {
 public:
  int QuestId = 0;  // scene data
  int StageId = 0;  // scene data

  void Enable(bool enable);

  static void Reflect(ClassBuilder& b);
};

}  // namespace vigil
