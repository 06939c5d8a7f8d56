#pragma once
// One drifting layer of the menu's night-city background. Each frame it moves its anchored x
// by frame time x HeadMenuBack::GetSpeed(_layerIndex) (canvas units per second), toward smaller
// x while MovinBackward; the leading layer (HeadMenuBack) turns every layer round at the ends
// of its track through its SetDirectionEvent.
//
// Scene data: _layerIndex (0..8, higher is deeper and slower). Without a HeadMenuBack in the
// scene the layer never turns (logged at start).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class RectTransform;

class MenuBack : public Component {
 public:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  virtual void SetDirection(bool backward);

  static void Reflect(ClassBuilder& b);

  int _layerIndex = 0;
  Ref<RectTransform> RectTrns;  // this object's own, taken when it wakes
  bool MovinBackward = false;

 protected:
  void Drift();

 private:
  bool _subscribed = false;
};

}  // namespace vigil
