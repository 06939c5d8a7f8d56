#pragma once

namespace vigil {

// Kinds of rewarded-video offer. Stored and scene data hold the numbers.
enum class RewardPanelTypes : int { Armor = 0, IncreaseReward = 1 };

}  // namespace vigil
