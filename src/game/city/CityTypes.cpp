/*
 * Enters the city's component classes in the type registry, each under a fixed string name.
 * FightSource is not among them, being a plain interface and not a component.
 */
#include "game/city/CityTypes.h"

#include "game/city/BaseDistrict.h"
#include "game/city/CarPainterScript.h"
#include "game/city/DetectorFollower.h"
#include "game/city/DistrictController.h"
#include "game/city/DistrictDetector.h"
#include "game/city/DistrictEntity.h"
#include "game/city/DistrictWaypoint.h"
#include "game/city/LightQuad.h"
#include "game/city/Mayor.h"
#include "game/city/TrafficAgent.h"
#include "game/city/TrafficDistrict.h"
#include "platform/core/Reflect.h"

namespace vigil {

void RegisterCityTypes() {
  // The names are written out by hand, so renaming a class in C++ leaves its registered name as it
  // was until the string is changed too.
  TypeRegistry::Register<BaseDistrict>("BaseDistrict");
  TypeRegistry::Register<DistrictController>("DistrictController");
  TypeRegistry::Register<TrafficDistrict>("TrafficDistrict");
  TypeRegistry::Register<DistrictWaypoint>("DistrictWaypoint");
  TypeRegistry::Register<DistrictEntity>("DistrictEntity");
  TypeRegistry::Register<TrafficAgent>("TrafficAgent");
  TypeRegistry::Register<DistrictDetector>("DistrictDetector");
  TypeRegistry::Register<DetectorFollower>("DetectorFollower");
  TypeRegistry::Register<Mayor>("Mayor");
  TypeRegistry::Register<CarPainterScript>("CarPainterScript");
  TypeRegistry::Register<LightQuad>("LightQuad");
}

}  // namespace vigil
