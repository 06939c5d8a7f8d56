/*
 * Fills the type registry with the city's components, pairing each C++ class with a name string.
 * The registration is one plain list with no state of its own, so it has to run before anything
 * looks these names up.
 */
#include "city/CityTypes.h"

#include "city/BaseDistrict.h"
#include "city/CarPainterScript.h"
#include "city/DetectorFollower.h"
#include "city/DistrictController.h"
#include "city/DistrictDetector.h"
#include "city/DistrictEntity.h"
#include "city/DistrictWaypoint.h"
#include "city/LightQuad.h"
#include "city/Mayor.h"
#include "city/TrafficAgent.h"
#include "city/TrafficDistrict.h"
#include "platform/core/Reflect.h"

namespace vigil {

// Each string must stay equal to the name used in lookups: renaming a class is harmless, changing
// its string is not.
void RegisterCityTypes() {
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
