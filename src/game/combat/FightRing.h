#pragma once
// Keeps the fight's ring clear of everybody but the two fighters. On the fight camera's object
// beside its FightCamera, so it runs only while a fight is on: every frame, a living person
// (walker, thug, a mission guard waiting his turn) standing within Radius of the middle of the
// fight is moved out to its edge on the navigation mesh and held there (his agent stopped);
// when the fight ends everyone it held walks on. The dead lie where they fell.
//
// Units: world units.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class NavMeshAgent;

class FightRing : public Component {
 public:
  float Radius = 3.2f;  // scene data: the ring about the middle of the fight [Limit: > 0]

  int held() const { return static_cast<int>(_held.size()); }
  // Ground distance from the middle of the fight to the nearest living person other than the
  // two fighters; -1 without a fight or without anybody (the state dump's fight.ring).
  float NearestBystander() const;

  void Update() override;
  void OnDisable() override;

  static void Reflect(ClassBuilder& b);

 private:
  std::vector<Ref<NavMeshAgent>> _held;  // agents this ring stopped (they were walking)
};

}  // namespace vigil
