#pragma once
// Keeps a walker's animator in step with its navigation agent: when the agent's ground speed
// (world units / s) moves into another band, the matching trigger of the characters'
// controllers fires: "Idle" below 0.3, "Walk" below 3, "Run" above.
#include "platform/core/Component.h"

namespace vigil {

class Animator;
class ClassBuilder;
class NavMeshAgent;

class AgentLocomotion : public Component {
 public:
  void Awake() override;
  void Update() override;
  static void Reflect(ClassBuilder& b);

  enum class Gait { Idle, Walk, Run };
  static Gait GaitForSpeed(float unitsPerSecond);

 private:
  Ref<Animator> _anim;
  Ref<NavMeshAgent> _agent;
  Gait _gait = Gait::Idle;
  bool _sent = false;
};

}  // namespace vigil
