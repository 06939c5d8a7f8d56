#pragma once
// A text label of the interface (DejaVu Sans through SDL2_ttf: Latin and Cyrillic). Rich text:
// <color=NAME>...</color> (red, green, blue, white, black, yellow, cyan, magenta, grey, orange,
// purple, brown, lime, aqua, navy, teal, olive, maroon, silver, fuchsia, darkblue, lightblue)
// and <color=#RRGGBB> / <color=#RRGGBBAA>; <b>, <i> and <size=N> are accepted and drawn plain.
// fontSize is in canvas units (reference pixels of a 1920x1080 canvas). Lines wrap at the
// rectangle's width when `wrap` is set; '\n' always breaks. The text block is placed in the
// rectangle by `alignment` (0 UpperLeft, 1 UpperCenter, 2 UpperRight, 3 MiddleLeft,
// 4 MiddleCenter, 5 MiddleRight, 6 LowerLeft, 7 LowerCenter, 8 LowerRight).
#include <string>

#include "platform/ui/Graphic.h"

namespace vigil {

class Text : public Graphic {
 public:
  enum class Alignment {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };
  enum class FontStyle { Normal = 0, Bold = 1 };

  const std::string& text() const { return _text; }
  void SetText(std::string t) { _text = std::move(t); }

  static void Reflect(ClassBuilder& b);

  std::string _text;
  int fontSize = 32;
  Alignment alignment = Alignment::UpperLeft;
  FontStyle fontStyle = FontStyle::Normal;
  bool wrap = true;
  float lineSpacing = 1;
  bool richText = true;

  Text() { raycastTarget = false; }
};

}  // namespace vigil
