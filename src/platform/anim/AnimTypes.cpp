/*
 * Makes Animator known to the type registry under "Animator".
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterAnimTypes() { TypeRegistry::Register<Animator>("Animator"); }

}  // namespace vigil
