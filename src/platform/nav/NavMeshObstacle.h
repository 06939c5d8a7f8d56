#pragma once
// Something the crowd steers around that the navigation does not move: the hero. Each frame,
// before the agents move, the crowd takes the object's position (its feet) and the velocity it
// moved at since the last frame; walkers and cars avoid it as they avoid one another, and the
// crowd's separation keeps them out of its radius. It never writes the transform, so a body
// on the same object goes on being driven by physics and the player alone.
//
// While the object is more than about `height` above or below the mesh (flying, on a roof
// with no mesh) it is out of the crowd.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vigil {

class ClassBuilder;
class Navigation;

class NavMeshObstacle final : public Component {
 public:
  static void Reflect(ClassBuilder& b);

  float radius() const { return _radius; }  // units the crowd keeps clear [Limit: > 0]
  float height() const { return _height; }  // units
  bool inCrowd() const { return _crowdIndex >= 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Navigation;

  float _radius = 0.5f;
  float _height = 2;

  // Kept by Navigation.
  Navigation* _nav = nullptr;
  int _crowdIndex = -1;
  Vec3 _lastPos{0};
};

}  // namespace vigil
