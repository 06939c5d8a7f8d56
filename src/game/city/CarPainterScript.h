#pragma once
// Repaints a car's body at start with a palette pair, so cars of one model differ. The painted
// slot of MeshToBePainted's material array is the last one whose material name does not contain
// "body" (slot 0 when every name contains it); slots named with "body" (trim) are never painted.
// The slot gets a new material, a copy of the old one with "_Color" := the pair's main colour
// and "_ReflectColor" := its reflection colour; other holders of the old material keep it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vigil {

class ClassBuilder;
class MeshRenderer;
class ReflectColor;

class CarPainterScript : public Component {
 public:
  Ref<MeshRenderer> MeshToBePainted;  // scene data: the car body's renderer

  // Start: paints with Palette::GetRandomReflectColor().
  void Start() override;
  // Paints with Palette::GetColorByIndex(index) (out of range gives pair 0). Bound by name.
  void SetColor(int index);

  int matIndex() const { return _matIndex; }  // the slot painted last

  static void Reflect(ClassBuilder& b);

 private:
  void Paint(const ReflectColor& pair);

  int _matIndex = 0;
};

}  // namespace vigil
