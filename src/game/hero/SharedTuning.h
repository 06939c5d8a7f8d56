#pragma once
// Tuning that the hero, the fight system, the hook and the HUD share. PlayerStats names each of
// them too (PlayerStats::MaximumFightDistance and so on); this header lets a user take the
// figures without the hero's record.

namespace vigil {

struct SharedTuning {
  static constexpr float MaximumFightDistance = 1.3f;  // world units: fighters engage within it
  static constexpr float MinimumFightDistance = 1.0f;  // world units
  static constexpr float DamageDelay = 0.3f;   // seconds between two hits of a damage trigger
  static constexpr float HookRange = 100.0f;   // world units: the grappling hook's reach
  static constexpr int TotalHidObjCount = 20;  // hidden objects in the game
};

}  // namespace vigil
