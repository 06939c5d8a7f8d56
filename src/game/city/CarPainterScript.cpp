/*
 * Finds one slot in the renderer's material array and replaces its material with a recoloured
 * copy. Start and SetColor differ only in how they choose the colour pair; both end in Paint,
 * which works on a local copy of the array and hands it back whole.
 */
#include "game/city/CarPainterScript.h"

#include <memory>
#include <vector>

#include "game/city/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/render/MeshRenderer.h"

namespace vigil {

void CarPainterScript::Reflect(ClassBuilder& b) {
  b.Field("MeshToBePainted", &CarPainterScript::MeshToBePainted)
      .Method("SetColor", &CarPainterScript::SetColor);
}

void CarPainterScript::Start() { Paint(Palette::GetRandomReflectColor()); }

void CarPainterScript::SetColor(int index) { Paint(Palette::GetColorByIndex(index)); }

void CarPainterScript::Paint(const ReflectColor& pair) {
  MeshRenderer* renderer = MeshToBePainted.get();
  if (!renderer) {
    Log::Error("CarPainterScript on '" + gameObject().Path() + "': MeshToBePainted is not set");
    return;
  }
  std::vector<MaterialHandle> materials = renderer->sharedMaterials();
  if (materials.empty()) {
    Log::Error("CarPainterScript on '" + gameObject().Path() +
               "': the body renderer has no materials");
    return;
  }
  // Trim materials carry "body" in their names; the paint is the last slot without it.
  for (size_t i = 0; i < materials.size(); ++i) {
    // The loop runs on after a match, so the last one wins: "paint", "body_trim", "glass" gives
    // slot 2. Empty slots are skipped, and with no match the index of the previous paint stays.
    if (materials[i] && materials[i]->name.find("body") == std::string::npos)
      _matIndex = static_cast<int>(i);
  }
  if (_matIndex >= static_cast<int>(materials.size())) _matIndex = 0;  // the array shrank since
  const MaterialHandle& old = materials[static_cast<size_t>(_matIndex)];
  // Writing to the old material directly would recolour whatever else shares it. An empty slot
  // gets a default material.
  auto paint = old ? std::make_shared<Material>(*old) : std::make_shared<Material>();
  paint->SetColor(pair.MainColor());
  paint->SetColor("_ReflectColor", pair.ReflectionColor());
  materials[static_cast<size_t>(_matIndex)] = std::move(paint);
  renderer->SetSharedMaterials(std::move(materials));
}

}  // namespace vigil
