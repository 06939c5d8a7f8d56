#pragma once
// Makes a mission object when its stage starts: every time its object becomes active (its
// "Stage N" group switched on) it creates a copy of _somethingToSpawn at its own position,
// unrotated, at the scene's top level, and hands it to the current mission (AddTempStuff), which
// destroys it when the mission ends. The copy does not belong to the group: it outlives the
// stage. Switched on twice, it makes two.
//
// Scene data: _somethingToSpawn (a template). Faults (logged, nothing made): no template; no
// current mission (the copy is made and stays).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class GameObject;

class Spawner : public Component {
 public:
  void OnEnable() override;

  static void Reflect(ClassBuilder& b);

 private:
  Ref<GameObject> _somethingToSpawn;
};

}  // namespace vigil
