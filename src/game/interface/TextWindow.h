#pragma once
// A modal window with a title and a text (the new-missions notice). While it shows it holds game
// time and the sound stopped (the reason Window, TimeStops); hiding it takes back only that
// hold, so time runs again unless something else (the pause panel, an advert) still stops it.
// Bind its close control to Hide.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class Text;

class TextWindow : public Component {
 public:
  // Holds time (Window); activates the window; sets both texts.
  void ShowText(const std::string& titleText, const std::string& mainText);
  // Lets go of the window's hold on time; deactivates.
  void Hide();

  static void Reflect(ClassBuilder& b);

  Ref<Text> _titleTextField;  // scene data
  Ref<Text> _mainTextField;   // scene data
};

}  // namespace vigil
