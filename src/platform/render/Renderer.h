#pragma once
// Base of everything the renderer draws (mesh renderers, line renderers). A renderer is drawn
// while it is enabled and its object active; its material array has one slot per sub-mesh.
//
// Materials: sharedMaterial()/sharedMaterials() are the materials as given, possibly shared
// with other renderers, and writing them changes every holder. material()/materials() first
// give this renderer its own copies (once; later calls return the same copies), so writing
// them changes this renderer only.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"

namespace vigil {

class ClassBuilder;

class Renderer : public Component {
 public:
  const std::vector<MaterialHandle>& sharedMaterials() const { return _materials; }
  void SetSharedMaterials(std::vector<MaterialHandle> m);
  MaterialHandle sharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
  void SetSharedMaterial(MaterialHandle m);  // slot 0 (made when the array is empty)

  // Slot 0 as this renderer's own copy; a renderer without materials gets a new default one.
  Material& material();
  // Every slot as this renderer's own copy.
  std::vector<MaterialHandle> materials();
  void SetMaterials(std::vector<MaterialHandle> m) { SetSharedMaterials(std::move(m)); }
  void SetMaterial(MaterialHandle m) { SetSharedMaterial(std::move(m)); }

  // World-space bounds of what is drawn (empty when nothing is).
  virtual Bounds bounds() const = 0;
  // Drawn in the last rendered frame (inside the view).
  bool isVisible() const { return _visible; }

  // Bumped on every change of the material array (the static batcher watches it).
  uint32_t materialStamp() const { return _materialStamp; }

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(ClassBuilder& b);

  std::vector<MaterialHandle> _materials;

 private:
  friend class RenderSystem;
  friend class StaticBatcher;
  friend class MergedRenderer;
  std::vector<bool> _own;  // slot i already copied for this renderer
  uint32_t _materialStamp = 0;
  bool _visible = false;
  int _registry = -1;  // slot in the render system's list
  Ref<Renderer> _mergedBy;  // the MergedRenderer that draws this one, if any
  // Static batching: the batch holding this renderer and the stamps it was built with.
  int _batch = -1;
  uint32_t _batchMaterialStamp = 0;
  uint64_t _batchTransformStamp = 0;
};

}  // namespace vigil
