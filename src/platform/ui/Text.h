#pragma once
// A text label of the interface. Rich text: <color=NAME>...</color> and <color=#RRGGBB>.
// Drawing is the renderer's; this holds what is shown.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vigil {

class ClassBuilder;

class Text : public Component {
 public:
  const std::string& text() const { return _text; }
  void SetText(std::string t) { _text = std::move(t); }

  static void Reflect(ClassBuilder& b);

  std::string _text;
  Color color = Color::White();
  int fontSize = 32;  // reference pixels (1920x1080 canvas)
};

}  // namespace vigil
