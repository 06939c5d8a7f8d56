#pragma once
namespace vigil {
// Registers the renderer's component types: MeshRenderer, LineRenderer, Camera, Light,
// RenderSettings (Renderer is their abstract base).
void RegisterRenderTypes();
}  // namespace vigil
