#pragma once
// Draws a mesh with the transform's pose; material slot i draws sub-mesh i (the last material
// repeats when there are more sub-meshes than materials). Static objects (GameObject::isStatic)
// are merged into static batches by material when the scene loads.
#include "platform/core/MeshData.h"
#include "platform/render/Renderer.h"

namespace vigil {

class MeshRenderer : public Renderer {
 public:
  const MeshHandle& mesh() const { return _mesh; }
  void SetMesh(MeshHandle m) {
    _mesh = std::move(m);
    ++_meshStamp;
  }
  uint32_t meshStamp() const { return _meshStamp; }
  Bounds bounds() const override;
  // Bounds of the mesh in its own space.
  Bounds localBounds() const;

  static void Reflect(ClassBuilder& b);

  MeshHandle _mesh;

 private:
  uint32_t _meshStamp = 0;
};

}  // namespace vigil
