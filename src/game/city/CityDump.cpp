#include "game/city/CityDump.h"

#include "game/city/DistrictController.h"
#include "game/city/DistrictEntity.h"
#include "game/city/TrafficDistrict.h"
#include "platform/core/Engine.h"

namespace vigil {

nlohmann::json CityDump(const Engine& engine) {
  int activeDistricts = 0, walkers = 0, thugs = 0, cars = 0;
  for (BaseDistrict* district : engine.FindObjectsOfType<BaseDistrict>(true)) {
    if (district->gameObject().activeInHierarchy()) ++activeDistricts;
    auto* populated = dynamic_cast<DistrictController*>(district);
    const bool traffic = dynamic_cast<TrafficDistrict*>(district) != nullptr;
    for (const Ref<DistrictEntity>& e : district->EntityList) {
      DistrictEntity* entity = e.get();
      if (!entity || !entity->gameObject().activeInHierarchy()) continue;
      if (traffic) ++cars;
      if (populated) {
        ++walkers;
        if (populated->IsEnemy(entity)) ++thugs;
      }
    }
  }
  return {{"activeDistricts", activeDistricts}, {"walkers", walkers}, {"thugs", thugs}, {"cars", cars}};
}

}  // namespace vigil
