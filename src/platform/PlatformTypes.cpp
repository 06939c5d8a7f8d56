#include "platform/PlatformTypes.h"

#include "platform/core/Reflect.h"

namespace vigil {

void RegisterPlatformTypes() {
  // Each facility adds its registration call here.
}

}  // namespace vigil
