#include "game/monetisation/MonetisationTypes.h"

#include "game/monetisation/AnalyticManager.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterMonetisationTypes() { TypeRegistry::Register<AnalyticManager>("AnalyticManager"); }

}  // namespace vigil
