/*
 * Binds the orbit camera's class to the name string the type registry uses.
 */
#include "platform/camera/CameraTypes.h"

#include "platform/camera/ThirdPersonOrbitCamera.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterCameraTypes() {
  TypeRegistry::Register<ThirdPersonOrbitCamera>("ThirdPersonOrbitCamera");
}

}  // namespace vigil
