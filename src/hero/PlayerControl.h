#pragma once
// The hero's controller, reached through PlayerControl::Instance (set when it wakes, cleared
// when it is destroyed; one per game scene). This holds the progression side: the level-up
// reaction and the health refill. Locomotion, aiming, fights and death join it as those
// systems land.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class GameObject;

class PlayerControl : public Component {
 public:
  static PlayerControl* Instance;

  void Awake() override;
  void OnDestroy() override;

  // Called by PlayerStats when a level is gained: refills current health, shows the level-up
  // effect and hides it again 4 seconds of game time later.
  void OnLevelUp();
  // Current health := maximum health; the HUD's health bar is refreshed when a HUD exists.
  // Also used by aid kits.
  void RestoreHealth();

  static void Reflect(ClassBuilder& b);

  static constexpr float LevelUpEffectTime = 4;  // seconds of game time

 private:
  void DisableLevelUpEffect();  // delayed call

  Ref<GameObject> _levelUpEffect;  // scene data: the level-up effect
};

}  // namespace vigil
