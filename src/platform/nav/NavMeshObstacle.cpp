/*
 * Keeps the obstacle registered with Navigation while it is enabled.
 */
#include "platform/nav/NavMeshObstacle.h"

#include "platform/core/Reflect.h"
#include "platform/nav/Navigation.h"

namespace vigil {

void NavMeshObstacle::Reflect(ClassBuilder& b) {
  b.Field("radius", &NavMeshObstacle::_radius).Field("height", &NavMeshObstacle::_height);
}

void NavMeshObstacle::OnEnable() { Navigation::Get().AddObstacle(this); }

void NavMeshObstacle::OnDisable() {
  // Null when Navigation was destroyed first, which clears it.
  if (_nav) _nav->RemoveObstacle(this);
}

}  // namespace vigil
