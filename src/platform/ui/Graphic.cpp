/*
 * Registers color and raycastTarget by name; the runtime tint is left out.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Reflect.h"

namespace vigil {

void Graphic::Reflect(ClassBuilder& b) {
  b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace vigil
