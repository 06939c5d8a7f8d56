#pragma once
// Marks the navigation-static geometry of its object and everything below it (down to the next
// modifier) with an area, or leaves it out of the navigation mesh. Read when the mesh is built.
#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;

class NavMeshModifier final : public Component {
 public:
  static void Reflect(ClassBuilder& b);

  int area() const { return _area; }  // NavArea value, 0..NavArea::Count-1
  void SetArea(int area);
  bool ignoreFromBuild() const { return _ignoreFromBuild; }
  void SetIgnoreFromBuild(bool ignore) { _ignoreFromBuild = ignore; }

 private:
  int _area = 0;
  bool _ignoreFromBuild = false;
};

}  // namespace vigil
