/*
 * Registers the light's fields by name, so that scene data can set them.
 */
#include "platform/render/Light.h"

#include "platform/core/Reflect.h"

namespace vigil {

void Light::Reflect(ClassBuilder& b) {
  b.Field("lightType", &Light::lightType)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range);
}

}  // namespace vigil
