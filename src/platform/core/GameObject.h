#pragma once
// A scene object: name, tag, layer (0..31), own active flag, a Transform and owned components.
// Created by scene loading, Instantiate or Engine::CreateObject; destroyed at the end of the
// frame by Destroy. Templates are objects that are data only: never awake, never in a scene.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace vigil {

class Component;
class Engine;

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  const std::string& name() const { return _name; }
  void SetName(std::string n) { _name = std::move(n); }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string t) { _tag = std::move(t); }
  bool CompareTag(std::string_view t) const { return _tag == t; }
  int layer() const { return _layer; }
  void SetLayer(int layer);  // clamped to 0..31
  // Counts the layer changes of every object, so that a system which caches layers (physics)
  // re-reads them only after one.
  static uint64_t layerChanges() { return s_layerChanges; }
  // Navigation and batching treat static objects as fixed geometry.
  bool isStatic() const { return _static; }
  void SetStatic(bool s) { _static = s; }
  // Its rotation follows the camera that draws it (a light sprite turned to the view), so runs
  // drawn and not drawn differ there by design: the state hash leaves its rotation out.
  bool viewFacing() const { return _viewFacing; }
  void SetViewFacing(bool v) { _viewFacing = v; }

  Transform& transform() const { return *_transform; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // It has been active in the hierarchy (its components woke). Every object above a live
  // component has woken, so a walk for live components may skip a subtree whose top has not.
  bool awoken() const { return _awoken; }
  bool isTemplate() const { return _template; }
  bool isPersistent() const;  // its root was marked to survive scene loads
  bool isDestroyQueued() const { return _destroyQueued; }
  Engine* engine() const { return _engine; }

  // Components, in the order they were added.
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
  template <class T>
  T* AddComponent();
  Component* AddComponent(std::unique_ptr<Component> c);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInParent() const;  // itself first, then ancestors (active or not)
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;  // itself first
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  GameObject* FindChild(std::string_view path) const;  // by name or "a/b/c"
  std::string Path() const;                            // "Root/Child/Leaf"

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend class SceneLoader;
  friend class Prototype;

  void OnParentChanged();
  void SyncActive();  // recompute activeInHierarchy for this subtree and notify

  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  static inline uint64_t s_layerChanges = 0;
  bool _static = false;
  bool _viewFacing = false;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;  // as last notified
  bool _awoken = false;
  bool _template = false;
  bool _persistent = false;
  bool _destroyQueued = false;
  Engine* _engine = nullptr;
  std::unique_ptr<Transform> _transform;
  std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* GameObject::AddComponent() {
  return static_cast<T*>(AddComponent(std::make_unique<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : _components) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : _components) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = _transform.get(); t; t = t->parent()) {
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy && !_template) return nullptr;
  if (T* c = GetComponent<T>()) return c;
  for (Transform* ch : _transform->children()) {
    if (T* c = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::vector<const GameObject*> stack{this};
  // Depth first, in child order.
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    if (!includeInactive && !g->_activeInHierarchy && !g->_template) continue;
    for (auto& c : g->_components) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    auto& ch = g->_transform->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return out;
}

}  // namespace vigil
