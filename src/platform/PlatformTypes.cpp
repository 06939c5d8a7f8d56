#include "platform/PlatformTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioPlatformTypes.h"
#include "platform/camera/CameraTypes.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavArea.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace vigil {

void RegisterPlatformTypes() {
  // Each facility adds its registration call here.
  RegisterPhysicsTypes();
  RegisterNavTypes();
  RegisterAnimTypes();
  RegisterAudioPlatformTypes();
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterCameraTypes();
}

}  // namespace vigil
