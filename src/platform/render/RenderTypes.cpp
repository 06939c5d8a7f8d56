/*
 * Enters the render component classes in the TypeRegistry, each under a string name.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MergedRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Occluder.h"
#include "platform/render/RenderSettings.h"

namespace vigil {

// The names are spelled out as strings here, so renaming a class in C++ leaves its registered name
// as it was until the string is changed too.
void RegisterRenderTypes() {
  TypeRegistry::Register<Renderer>("Renderer");
  TypeRegistry::Register<MeshRenderer>("MeshRenderer");
  TypeRegistry::Register<MergedRenderer>("MergedRenderer");
  TypeRegistry::Register<LineRenderer>("LineRenderer");
  TypeRegistry::Register<Camera>("Camera");
  TypeRegistry::Register<Light>("Light");
  TypeRegistry::Register<Occluder>("Occluder");
  TypeRegistry::Register<RenderSettings>("RenderSettings");
}

}  // namespace vigil
