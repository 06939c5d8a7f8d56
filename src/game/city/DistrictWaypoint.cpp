/*
 * Registers a waypoint with the district on its parent and makes its object able to report
 * contacts. Awake and Init do not depend on each other's results, so the district may number a
 * waypoint before or after it registers.
 */
#include "game/city/DistrictWaypoint.h"

#include "game/city/BaseDistrict.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"

namespace vigil {

void DistrictWaypoint::Reflect(ClassBuilder&) {}

void DistrictWaypoint::Awake() {
  _trns = &transform();
  Transform* parent = transform().parent();
  BaseDistrict* district = parent ? parent->gameObject().GetComponent<BaseDistrict>() : nullptr;
  _districtParent = district;
  if (!district) {
    Log::Error("Waypoint must be a child of district script.");
    return;
  }
  district->AddWaypoint(this);
  // Trigger notices need a body on one side; this one keeps the waypoint exactly where it is.
  Rigidbody* body = gameObject().GetComponent<Rigidbody>();
  // A body already on the object is reused, and its settings are overwritten below.
  if (!body) body = gameObject().AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetFreezeRotation(true);
  body->SetConstraints(RigidbodyConstraints::FreezeAll);
}

BaseDistrict* DistrictWaypoint::DistrictParent() const { return _districtParent.get(); }

void DistrictWaypoint::Init(int index, const std::string& wTag) {
  _index = index;
  // Entities compare this tag first, so it must equal the one they were given.
  gameObject().SetTag(wTag);
}

}  // namespace vigil
