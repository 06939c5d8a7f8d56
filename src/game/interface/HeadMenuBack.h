#pragma once
// The leading layer of the menu background, reached through HeadMenuBack::Instance (set when it
// wakes, cleared when it is destroyed). It drifts like every layer and keeps its anchored x in
// [0, _moveDelta]: reaching or passing an end, it is put back exactly on it and
// SetDirectionEvent tells every layer (itself too) the new direction, so all turn in the same
// frame, each at its own speed.
#include "game/interface/MenuBack.h"
#include "platform/core/Event.h"
#include "platform/core/SceneSingleton.h"

namespace vigil {

class HeadMenuBack : public MenuBack, public SceneSingleton<HeadMenuBack> {
 public:
  // The turn signal: true, drift toward smaller x; false, toward larger x.
  using EventContainer = Event<bool>;


  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // (_moveSpeed - 0.125 x layerIndex x _moveSpeed) squared, canvas units per second; with the
  // default 20: layer 0 400, 1 306.25, 2 225, 3 156.25, 4 100.
  float GetSpeed(int layerIndex) const;

  static void Reflect(ClassBuilder& b);

  float _moveSpeed = 20;
  int _moveDelta = 210;  // canvas units: the right end of the track (the left end is 0)
  EventContainer SetDirectionEvent;
};

}  // namespace vigil
