#include "platform/ui/Text.h"

#include "platform/core/Reflect.h"

namespace vigil {

void Text::Reflect(ClassBuilder& b) {
  b.Field("text", &Text::_text).Field("color", &Text::color).Field("fontSize", &Text::fontSize);
}

}  // namespace vigil
