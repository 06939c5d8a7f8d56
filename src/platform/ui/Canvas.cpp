/*
 * Works out the canvas scale from the screen size and registers the canvas settings.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Reflect.h"

namespace vigil {

float Canvas::ScaleFor(int w, int h) const {
  if (renderMode == RenderMode::WorldSpace) return 1;
  // A zero size would send the logarithms below to infinity.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  float lw = std::log2(static_cast<float>(w) / referenceResolution.x);
  float lh = std::log2(static_cast<float>(h) / referenceResolution.y);
  // Blending in log space treats halving and doubling alike: for 960x1080 against 1920x1080, lw is
  // -1 and lh 0, so match 0.5 gives 2^-0.5, about 0.71.
  return std::exp2(lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.f, 1.f));
}

void Canvas::Reflect(ClassBuilder& b) {
  b.Field("renderMode", &Canvas::renderMode)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("faceCamera", &Canvas::faceCamera);
}

}  // namespace vigil
