#include "game/interface/WallTextLocalization.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Device.h"

namespace vigil {

void WallTextLocalization::Reflect(ClassBuilder& b) {
  b.Field("_wallTextEn", &WallTextLocalization::_wallTextEn)
      .Field("_wallTextRu", &WallTextLocalization::_wallTextRu);
}

void WallTextLocalization::OnEnable() {
  // A missing version is a scene fault; the other one is still switched so the wall reads right.
  if (!_wallTextEn || !_wallTextRu) {
    Log::Error("WallTextLocalization on '" + gameObject().Path() +
               "': _wallTextEn or _wallTextRu is not set");
  }
  const bool russian = Device::Language() == SystemLanguage::Russian;
  if (GameObject* ru = _wallTextRu.get()) ru->SetActive(russian);
  if (GameObject* en = _wallTextEn.get()) en->SetActive(!russian);
}

}  // namespace vigil
