/*
 * Sends a fill amount to the bar's image, which Img finds on first need and keeps in _img for
 * later calls.
 */
#include "game/interface/CustomSlider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"

namespace vigil {

void CustomSlider::Reflect(ClassBuilder& b) {
  b.Field("_img", &CustomSlider::_img).Method("SetValue", &CustomSlider::SetValue);
}

Image* CustomSlider::Img() {
  // Only a found image is kept, so after a failed look-up the next call searches again.
  if (!_img) _img = GetComponent<Image>();
  return _img.get();
}

void CustomSlider::SetValue(float amount) {
  Image* img = Img();
  if (!img) {
    Log::Error("CustomSlider on '" + gameObject().Path() + "': no image to fill");
    return;
  }
  img->SetFillAmount(amount);
}

}  // namespace vigil
