/*
 * Changes an object's own state first, then tells its engine, so that SyncActive and
 * AttachComponent find the new flag or component in place. Without an engine the data is just
 * stored. Persistence and path are worked out on each call by walking up the parents.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace vigil {

GameObject::GameObject(std::string name) : _name(std::move(name)), _transform(std::make_unique<Transform>(this)) {}

GameObject::~GameObject() {
  // Components go first: their destructors may still look at the object.
  while (!_components.empty()) _components.pop_back();
  _transform->DetachFromParent();
  // Children are not owned here, so one that outlives this object must not keep a pointer to it.
  for (Transform* c : _transform->_children) c->_parent = nullptr;
}

void GameObject::SetLayer(int layer) {
  // Clamped before the comparison, so setting 40 twice stores 31 and counts one change at most.
  layer = std::clamp(layer, 0, 31);
  if (layer == _layer) return;
  _layer = layer;
  ++s_layerChanges;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  if (_engine) _engine->SyncActive(this);
}

bool GameObject::isPersistent() const {
  const Transform* t = _transform.get();
  while (t->parent()) t = t->parent();
  return t->gameObject()._persistent;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->_gameObject = this;
  // Dereferencing makes typeid give the most derived class, though the pointer is to the base.
  if (!raw->_type) raw->_type = &TypeRegistry::ForType(std::type_index(typeid(*raw)));
  _components.push_back(std::move(c));
  if (_engine) _engine->AttachComponent(this, raw);
  return raw;
}

void GameObject::OnParentChanged() {
  if (_engine) _engine->SyncActive(this);
}

GameObject* GameObject::FindChild(std::string_view path) const {
  Transform* t = _transform->Find(path);
  return t ? &t->gameObject() : nullptr;
}

std::string GameObject::Path() const {
  std::string p = _name;
  // Built from the leaf upwards: "Leaf", "Child/Leaf", "Root/Child/Leaf".
  for (Transform* t = _transform->parent(); t; t = t->parent()) p = t->gameObject()._name + "/" + p;
  return p;
}

}  // namespace vigil
