/*
 * Registers the analytics component by name with the engine's type registry.
 */
#include "monetisation/MonetisationTypes.h"

#include "monetisation/AnalyticManager.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterMonetisationTypes() { TypeRegistry::Register<AnalyticManager>("AnalyticManager"); }

}  // namespace vigil
