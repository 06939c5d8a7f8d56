/*
 * Turns a group of districts on and off as the tagged volume enters and leaves. Awake gathers the
 * child districts and switches them off; the trigger handlers then flip them through
 * SwitchDistricts. During a mission those handlers do nothing, so _disabled keeps its value from
 * before the mission and OnMission can restore from it.
 */
#include "game/city/DistrictDetector.h"

#include "game/city/BaseDistrict.h"
#include "game/city/Mayor.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

namespace vigil {

void DistrictDetector::Reflect(ClassBuilder& b) { b.Method("OnMission", &DistrictDetector::OnMission); }

void DistrictDetector::Awake() {
  for (Transform* child : transform().children()) {
    auto* district = child->gameObject().GetComponent<BaseDistrict>();
    if (!district) {
      Log::Error("District detector child must be a district: " + child->gameObject().Path());
      continue;
    }
    _childDistricts.emplace_back(district);
  }
  SwitchDistricts();  // _disabled starts false: every district goes off
}

void DistrictDetector::Start() {
  if (Mayor::Instance) {
    Mayor::Instance->AddDistrictDetector(this);
  } else {
    Log::Info("No mayor instance!");
  }
}

void DistrictDetector::SwitchDistricts() {
  _disabled = !_disabled;
  for (const Ref<BaseDistrict>& d : _childDistricts) {
    if (BaseDistrict* district = d.get()) district->Disable(_disabled);
  }
}

void DistrictDetector::OnTriggerEnter(Collider& other) {
  // Testing _disabled before the toggle makes a repeated entry harmless; without it a second one
  // would switch the districts off.
  if (!_isMission && other.CompareTag(kDetectorTag) && _disabled) SwitchDistricts();
}

void DistrictDetector::OnTriggerExit(Collider& other) {
  if (!_isMission && other.CompareTag(kDetectorTag) && !_disabled) SwitchDistricts();
}

void DistrictDetector::OnMission(bool mission) {
  _isMission = mission;
  // _disabled is left unchanged here although the districts go off, which is how the end of the
  // mission knows to bring them back.
  if (_disabled) return;
  for (const Ref<BaseDistrict>& d : _childDistricts) {
    if (BaseDistrict* district = d.get()) district->Disable(mission);
  }
}

}  // namespace vigil
