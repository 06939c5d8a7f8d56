/*
 * Keeps a renderer's material slots beside a flag per slot that tells whether the slot already
 * holds a private copy, and makes that copy on first request. The setters and the copying bump a
 * stamp that StaticBatcher::InBatch compares, so a batched renderer drops out of its batch once
 * its materials change. Enabling and disabling add it to and remove it from the RenderSystem, if
 * the engine has one.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/render/RenderSystem.h"

namespace vigil {

void Renderer::SetSharedMaterials(std::vector<MaterialHandle> m) {
  _materials = std::move(m);
  // Clearing the flags makes the next material() or materials() copy the newly given materials
  // instead of writing to them.
  _own.assign(_materials.size(), false);
  ++_materialStamp;
}

void Renderer::SetSharedMaterial(MaterialHandle m) {
  if (_materials.empty()) _materials.resize(1);
  _materials[0] = std::move(m);
  _own.resize(_materials.size(), false);
  _own[0] = false;
  ++_materialStamp;
}

Material& Renderer::material() {
  if (_materials.empty()) _materials.push_back(nullptr);
  _own.resize(_materials.size(), false);
  if (!_own[0] || !_materials[0]) {
    _materials[0] =
        _materials[0] ? std::make_shared<Material>(*_materials[0]) : std::make_shared<Material>();
    _materials[0]->name += " (Instance)";
    _own[0] = true;
    ++_materialStamp;
  }
  return *_materials[0];
}

std::vector<MaterialHandle> Renderer::materials() {
  _own.resize(_materials.size(), false);
  for (size_t i = 0; i < _materials.size(); ++i) {
    // Null slots stay null here, whereas material() fills slot 0 with a default.
    if (_own[i] || !_materials[i]) continue;
    _materials[i] = std::make_shared<Material>(*_materials[i]);
    _materials[i]->name += " (Instance)";
    _own[i] = true;
    ++_materialStamp;
  }
  return _materials;
}

void Renderer::OnEnable() {
  if (auto* rs = gameObject().engine() ? gameObject().engine()->GetSystem<RenderSystem>() : nullptr)
    rs->Add(this);
}

void Renderer::OnDisable() {
  if (auto* rs = gameObject().engine() ? gameObject().engine()->GetSystem<RenderSystem>() : nullptr)
    rs->Remove(this);
}

void Renderer::Reflect(ClassBuilder& b) { b.Field("materials", &Renderer::_materials); }

}  // namespace vigil
