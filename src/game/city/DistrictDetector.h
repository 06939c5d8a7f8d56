#pragma once
// A trigger volume over a part of the city whose direct children are districts. Its Awake
// switches them all off; they come on while the "Detector"-tagged volume (DetectorFollower)
// overlaps this trigger and go off when it leaves. While a mission runs the volume is ignored and
// the districts of a detector that was on are switched off; at the mission's end they come back,
// wherever the volume is then. Registers with the Mayor in Start ("No mayor instance!" is logged
// when there is none: the detector then never hears of missions).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class BaseDistrict;
class ClassBuilder;
class Collider;

class DistrictDetector : public Component {
 public:
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // Mission begins (true) or ends (false). A detector that is off stays off either way.
  void OnMission(bool mission);

  bool disabled() const { return _disabled; }
  bool isMission() const { return _isMission; }
  const std::vector<Ref<BaseDistrict>>& childDistricts() const { return _childDistricts; }

  static constexpr const char* kDetectorTag = "Detector";
  static void Reflect(ClassBuilder& b);

 private:
  void SwitchDistricts();  // toggles _disabled and switches every child district to match

  std::vector<Ref<BaseDistrict>> _childDistricts;
  bool _disabled = false;
  bool _isMission = false;
};

}  // namespace vigil
