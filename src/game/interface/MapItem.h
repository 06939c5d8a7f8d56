#pragma once
// Puts its object on the minimap. Start registers it with MinimapScript::Instance and makes its
// icon, a copy of _uiPrefab under the map picture; a disable step unregisters it and destroys the
// icon, and an enable step after Start makes it again (mission guards wait in stage groups that
// are switched off and on). Without a minimap in the scene it does nothing; an unset _uiPrefab
// is logged and the object stays untracked. With _keepInside the icon is held on the picture's
// edge when its object is beyond the mapped area (the hero's own icon).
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
  void OnEnable() override;
  void OnDisable() override;
  bool keepInside() const { return _keepInside; }

  RectTransform* UiTrns() const { return _uiTrns.get(); }
  Transform& PhysicalTrns() const { return transform(); }

  static void Reflect(ClassBuilder& b);

 private:
  Ref<GameObject> _uiPrefab;   // scene data: the icon's template
  Ref<RectTransform> _uiTrns;  // the icon copy
  bool _keepInside = false;    // scene data: never drawn off the picture
  bool _startedOnMap = false;  // Start has run: later enables make the icon again
  void MakeIcon();
};

}  // namespace vigil
