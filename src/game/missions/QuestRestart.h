#pragma once
// The one call the HUD makes into the mission manager when a scene starts after the end
// panel's Restart ("RestartQuest" stored as 1): move the hero to the current mission's start
// position and begin that mission. The mission manager sets it when it wakes and clears it when
// it is destroyed; unset (no mission manager in the scene), a restart only reloads the scene.
#include <functional>

namespace vigil {

struct QuestRestart {
  static inline std::function<void()> BeginCurrentQuest;
};

}  // namespace vigil
