/*
 * Supplies a mesh renderer's bounds, taken from the per-mesh cache and carried into world space by
 * its transform, and registers its mesh as scene data.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/render/MeshFile.h"

namespace vigil {

Bounds MeshRenderer::localBounds() const { return MeshFile::LocalBounds(_mesh); }

Bounds MeshRenderer::bounds() const {
  return localBounds().Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::Reflect(ClassBuilder& b) {
  Renderer::Reflect(b);
  b.Field("mesh", &MeshRenderer::_mesh);
}

}  // namespace vigil
