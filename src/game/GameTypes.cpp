#include "game/GameTypes.h"

#include "platform/PlatformTypes.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPlatformTypes();
  // Each gameplay folder adds its registration call here.
}

}  // namespace vigil
