#pragma once
// A coloured rectangle, optionally showing a sprite, optionally filled only in part.
// Filled: fillAmount 0..1 of the rectangle is drawn, from fillOrigin:
//   Horizontal: 0 Left, 1 Right;  Vertical: 0 Bottom, 1 Top;
//   Radial360: 0 Bottom, 1 Right, 2 Top, 3 Left, sweeping clockwise when fillClockwise.
// A radial fill sweeps an angle of the rectangle seen as a square (so 0.25 is a quarter).
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace vigil {

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Filled = 1 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

  const Sprite& sprite() const { return _sprite; }
  void SetSprite(Sprite s) { _sprite = std::move(s); }
  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float f);  // clamped to 0..1

  static void Reflect(ClassBuilder& b);

  Sprite _sprite;
  Type imageType = Type::Simple;  // scene data: "imageType": 0 simple, 1 filled
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float _fillAmount = 1;
};

}  // namespace vigil
