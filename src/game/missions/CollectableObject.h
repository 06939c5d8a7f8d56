#pragma once
// A pickup lying in the city, taken by touching it: the base of Money, Aid and HiddenObject.
// Its own object carries a trigger collider; its direct children are the visible parts, shown
// only while the "Detector"-tagged volume overlaps the pickup. The hero's collider (tag
// "Player") entering the trigger runs WhatToDo and destroys the pickup's object. A pickup the
// hero reaches before the volume ever did is taken all the same.
#include "platform/core/Component.h"

namespace vigil {

class ClassBuilder;
class Collider;
class Transform;

class CollectableObject : public Component {
 public:
  static constexpr const char* kDetectorTag = "Detector";
  static constexpr const char* kPlayerTag = "Player";

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // Taken already this frame (its object is being destroyed): a second contact in the same
  // step must not pay twice.
  bool taken() const { return _taken; }

  static void Reflect(ClassBuilder& b);

 protected:
  // Shows (false) or hides (true) every direct child; the pickup's own object and trigger stay.
  virtual void Disable(bool disable);
  // The pickup's effect on the hero; the base does nothing.
  virtual void WhatToDo() {}

  Transform* Trns = nullptr;  // own transform, cached in Awake; lives exactly as long as this

 private:
  bool _taken = false;
};

}  // namespace vigil
