/*
 * Walks the districts the engine finds and the entities each one lists, tallying as it goes, and
 * returns the tallies as one JSON object. The type of the district, not of the entity, decides
 * whether an entity counts as a walker or a car. The nearest thug is sought among the same
 * entities, whatever their district. Nothing is changed on the way.
 */
#include "game/city/CityDump.h"

#include "game/city/DistrictController.h"
#include "game/city/DistrictEntity.h"
#include "game/city/TrafficDistrict.h"
#include "game/combat/Enemy.h"
#include "game/hero/PlayerControl.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshAgent.h"

namespace vigil {

namespace {
constexpr float MovingSpeed = 0.1f;  // units / s: a car slower than this stands
}  // namespace

nlohmann::json CityDump(const Engine& engine) {
  int activeDistricts = 0, walkers = 0, thugs = 0, cars = 0, carsMoving = 0;
  const Enemy* nearest = nullptr;
  float nearestDistance = 0;
  const PlayerControl* hero = PlayerControl::Instance;
  for (BaseDistrict* district : engine.FindObjectsOfType<BaseDistrict>(true)) {
    if (district->gameObject().activeInHierarchy()) ++activeDistricts;
    auto* populated = dynamic_cast<DistrictController*>(district);
    const bool traffic = dynamic_cast<TrafficDistrict*>(district) != nullptr;
    for (const Ref<DistrictEntity>& e : district->EntityList) {
      DistrictEntity* entity = e.get();
      // A listed reference can be empty, so it is tested before use.
      if (!entity || !entity->gameObject().activeInHierarchy()) continue;
      if (traffic) {
        ++cars;
        const auto* agent = entity->GetComponent<NavMeshAgent>();
        // A car without an agent, or with a disabled or stopped one, still counts in cars.
        if (agent && agent->enabled() && !agent->isStopped() && glm::length(agent->velocity()) > MovingSpeed)
          ++carsMoving;
      }
      if (populated) {
        ++walkers;
        if (populated->IsEnemy(entity)) ++thugs;
      }
      const auto* thug = dynamic_cast<const Enemy*>(entity);
      if (thug && hero && !thug->Dead) {
        const float d = glm::distance(thug->transform().position(), hero->transform().position());
        // The null test lets the first thug in, since the starting distance of 0 would beat every
        // real one.
        if (!nearest || d < nearestDistance) {
          nearest = thug;
          nearestDistance = d;
        }
      }
    }
  }
  nlohmann::json nearestThug = nullptr;
  if (nearest) {
    const Vec3 p = nearest->transform().position();
    nearestThug = {{"position", {p.x, p.y, p.z}},
                   {"distance", nearestDistance},
                   {"state", EnemyStateName(nearest->State())}};
  }
  return {{"activeDistricts", activeDistricts}, {"walkers", walkers},         {"thugs", thugs},
          {"cars", cars},                       {"carsMoving", carsMoving}, {"nearestThug", nearestThug}};
}

}  // namespace vigil
