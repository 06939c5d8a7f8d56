/*
 * Keeps the fill amount set by code in range and registers the image's fields after those of
 * Graphic.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/Reflect.h"

namespace vigil {

// For example, 1.5 is stored as 1 and -0.2 as 0.
void Image::SetFillAmount(float f) { _fillAmount = std::clamp(f, 0.f, 1.f); }

void Image::Reflect(ClassBuilder& b) {
  Graphic::Reflect(b);
  b.Field("sprite", &Image::_sprite)
      .Field("imageType", &Image::imageType)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("fillAmount", &Image::_fillAmount);
}

}  // namespace vigil
