#pragma once
// Puts its object on the minimap. Start registers it with MinimapScript::Instance and makes its
// icon, a copy of _uiPrefab under the map picture; the first disable step unregisters it and
// destroys the icon. The icon is made once: an object disabled and enabled again stays off the
// map. Without a minimap in the scene it does nothing; an unset _uiPrefab is logged and the
// object stays untracked.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace vigil {

class ClassBuilder;
class GameObject;
class Transform;

class MapItem : public Component {
 public:
  void Start() override;
  void OnDisable() override;

  RectTransform* UiTrns() const { return _uiTrns.get(); }
  Transform& PhysicalTrns() const { return transform(); }

  static void Reflect(ClassBuilder& b);

 private:
  Ref<GameObject> _uiPrefab;   // scene data: the icon's template
  Ref<RectTransform> _uiTrns;  // the icon copy
};

}  // namespace vigil
