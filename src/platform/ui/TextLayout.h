#pragma once
// Places the characters of a label in lines: greedy word wrap at `width` (pixels; words longer
// than a line break between characters), hard breaks at '\n', each line aligned left, centre or
// right, the block aligned top, middle or bottom in `height`. Pure arithmetic over a font's
// advances, so it is the same with or without a GL context.
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RichText.h"

namespace vigil {

class TextLayout {
 public:
  struct Placed {
    size_t index;  // into the characters given
    Vec2 pen;      // left end of the glyph's cell, top of its line; pixels, y down from the top
  };
  struct Params {
    float width = 0, height = 0;  // the rectangle, pixels
    bool wrap = true;
    int hAlign = 0;         // 0 left, 1 centre, 2 right
    int vAlign = 0;         // 0 top, 1 middle, 2 bottom
    float lineHeight = 16;  // pixels from one line's top to the next
  };
  // Characters that draw nothing (line breaks) are left out of the result.
  static std::vector<Placed> Place(const std::vector<RichChar>& chars,
                                   const std::function<float(char32_t)>& advance, const Params& p,
                                   int* lineCount = nullptr);
};

}  // namespace vigil
