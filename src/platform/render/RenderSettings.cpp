/*
 * Registers the five scene look fields with the class builder by name; a new field needs its own
 * entry here to be reflected.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Reflect.h"

namespace vigil {

void RenderSettings::Reflect(ClassBuilder& b) {
  b.Field("skyColor", &RenderSettings::skyColor)
      .Field("ambientColor", &RenderSettings::ambientColor)
      .Field("fog", &RenderSettings::fog)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogDensity", &RenderSettings::fogDensity);
}

}  // namespace vigil
