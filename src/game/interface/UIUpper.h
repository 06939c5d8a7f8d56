#pragma once
// A floating label (damage numbers and the like): rises `speed` local units a second of game time
// and is destroyed `lifeTime` seconds after its first frame.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class Text;

class UIUpper : public Component {
 public:
  float lifeTime = 1;     // seconds
  float speed = 1;        // local units per second
  Ref<Text> damageText;   // scene data: the label's text; left for its creator to fill

  void Update() override;

  static void Reflect(ClassBuilder& b);

 private:
  bool _destroyRequested = false;
};

}  // namespace vigil
