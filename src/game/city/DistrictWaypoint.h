#pragma once
// One point of a district's loop, on a direct child of the district. Its Awake registers it
// with the district on its parent object and gives its object a rigid body that never moves (no
// gravity, every axis frozen), so that the waypoint's collider from the scene data reports
// contacts with entities; a waypoint outside a district logs "Waypoint must be a child of
// district script." and stays unregistered, without a body. The district numbers it (Init).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class BaseDistrict;
class ClassBuilder;
class Transform;

class DistrictWaypoint : public Component {
 public:
  void Awake() override;

  // Sets the loop index and the waypoint object's tag (called by the district's numbering).
  void Init(int index, const std::string& wTag);

  Vec3 Position() const { return transform().position(); }  // world
  Transform& Trns() const { return transform(); }
  int Index() const { return _index; }
  BaseDistrict* DistrictParent() const;

  static void Reflect(ClassBuilder& b);

 private:
  int _index = 0;
  Ref<BaseDistrict> _districtParent;
  Ref<Transform> _trns;
};

}  // namespace vigil
