/*
 * Ties each interface component class to the string under which the type registry knows it, the
 * bases Graphic and Selectable included. The strings are literals separate from the C++ class
 * names, so renaming a class leaves its registered name as it was until the literal is changed
 * too.
 */
#include "platform/ui/UiTypes.h"

#include "platform/core/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace vigil {

void RegisterUiTypes() {
  TypeRegistry::Register<RectTransform>("RectTransform");
  TypeRegistry::Register<Canvas>("Canvas");
  TypeRegistry::Register<CanvasGroup>("CanvasGroup");
  TypeRegistry::Register<Panel>("Panel");
  TypeRegistry::Register<Graphic>("Graphic");
  TypeRegistry::Register<Image>("Image");
  TypeRegistry::Register<Text>("Text");
  TypeRegistry::Register<Selectable>("Selectable");
  TypeRegistry::Register<Button>("Button");
  TypeRegistry::Register<Slider>("Slider");
  TypeRegistry::Register<Joystick>("Joystick");
}

}  // namespace vigil
