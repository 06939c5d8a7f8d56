#pragma once
// What the city needs of the fight manager: whether a fight is on, and its OnFight event (raised
// with true at every fight start and false at every end). The fight manager implements this and
// sets FightSource::Current when it wakes (clearing it when destroyed); while no fight manager
// exists Current is nullptr, districts subscribe to nothing and cars never halt for a fight.
#include "platform/core/Event.h"

namespace vigil {

class FightSource {
 public:
  // The scene's fight manager, or nullptr. Main thread only; never held across frames.
  static FightSource* Current;

  virtual ~FightSource() = default;
  virtual bool IsFight() const = 0;
  virtual Event<bool>& OnFightEvent() = 0;
};

}  // namespace vigil
