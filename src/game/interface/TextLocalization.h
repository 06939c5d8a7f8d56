#pragma once
// Fills the text label of its own scene object with a localized text when it starts, once: a
// label already written is not refreshed if the system language changes while the app runs.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "game/interface/LocalizationManager.h"

namespace vigil {

class ClassBuilder;
class Text;

class TextLocalization : public Component {
 public:
  void Start() override;

  static void Reflect(ClassBuilder& b);

  // The key shown (scene data: its number).
  LocalizationManager::TextItems TextItem = LocalizationManager::TextItems::TapToBegin;

 private:
  Ref<Text> _textUI;  // the label of this object, taken at Start
};

}  // namespace vigil
