#pragma once
// Lettering in the city that exists as an English and a Russian scene object: each time this
// component is enabled it shows the Russian one when the system language is Russian and the
// English one otherwise, hiding the other.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class GameObject;

class WallTextLocalization : public Component {
 public:
  void OnEnable() override;

  static void Reflect(ClassBuilder& b);

 private:
  Ref<GameObject> _wallTextEn;  // scene data
  Ref<GameObject> _wallTextRu;  // scene data
};

}  // namespace vigil
