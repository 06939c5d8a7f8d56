#pragma once
// A bar of the interface drawn as a filled image: SetValue(0..1) sets how much of it shows.
// Every bar of the HUD and the result panel is one.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class Image;

class CustomSlider : public Component {
 public:
  // The filled image: _img, or the image of this object when the scene data left it unset
  // (taken on first use). nullptr when there is none.
  Image* Img();
  // Fill amount := `amount` (0 empty, 1 full; the image clamps). Without an image: logged.
  void SetValue(float amount);

  static void Reflect(ClassBuilder& b);

 private:
  Ref<Image> _img;  // scene data, optional
};

}  // namespace vigil
