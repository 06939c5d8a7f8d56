#pragma once
// Interface scenes: a screen-space canvas named "HUD" whose reference resolution is the window
// size (one canvas unit = one pixel) unless a test says otherwise, holding `children`.
#include <string>

#include "unit/render/RenderFixture.h"

namespace vigil::test {

inline std::string CanvasScene(const std::string& children, int refW = 320, int refH = 180,
                               const std::string& extraRoots = "") {
  return R"({"objects": [{"name": "HUD", "components": [{"type": "RectTransform"},
      {"type": "Canvas", "referenceResolution": [)" +
         std::to_string(refW) + ", " + std::to_string(refH) + R"(]}], "children": [)" + children +
         "]}" + extraRoots + "]}";
}

// A widget object: name, anchors/pivot/position/size, extra components (comma-led) and children.
inline std::string Widget(const std::string& name, const std::string& rect,
                          const std::string& comps, const std::string& children = "") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", )" + rect + "}" +
         comps + R"(], "children": [)" + children + "]}";
}

}  // namespace vigil::test
