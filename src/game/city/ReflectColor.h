#pragma once
// A car-paint colour pair: the body's main colour and the reflection colour of its reflective
// paint. Immutable.
#include "platform/core/Math.h"

namespace vigil {

class ReflectColor {
 public:
  ReflectColor(const Color& main, const Color& reflection)
      : _mainColor(main), _reflectionColor(reflection) {}

  const Color& MainColor() const { return _mainColor; }
  const Color& ReflectionColor() const { return _reflectionColor; }

 private:
  Color _mainColor;
  Color _reflectionColor;
};

}  // namespace vigil
