/*
 * Adds the label's own fields to those Graphic registers, under the names scene data uses, such as
 * "text" for _text.
 */
#include "platform/ui/Text.h"

#include "platform/core/Reflect.h"

namespace vigil {

void Text::Reflect(ClassBuilder& b) {
  Graphic::Reflect(b);
  b.Field("text", &Text::_text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("fontStyle", &Text::fontStyle)
      .Field("wrap", &Text::wrap)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("richText", &Text::richText);
}

}  // namespace vigil
