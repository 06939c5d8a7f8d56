#pragma once
// Base of every behaviour attached to a GameObject. The engine calls the steps below; a
// component overrides those it needs. Order and rules (see docs/engine.md):
//   Awake once when its object first becomes active in the hierarchy (all of a loaded scene's
//   Awake/OnEnable run before any Start); OnEnable/OnDisable on every change of
//   enabled && activeInHierarchy; Start once, before its first FixedUpdate or Update;
//   OnDestroy once, at the end of the frame that destroyed it (only if it was awake).
// Never call Component::Update/LateUpdate/FixedUpdate from an override: the base versions tell
// the engine the step is unused so it stops calling it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vigil {

class GameObject;
class Transform;
class TypeInfo;
class Collider;
struct Collision;
struct PointerEventData;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  const TypeInfo& type() const { return *_type; }
  const std::string& name() const;  // the object's name

  bool enabled() const { return _enabled; }
  void SetEnabled(bool e);
  // Enabled, awake and its object active in the hierarchy: it receives steps and notices.
  bool isActiveAndEnabled() const { return _live; }
  // Whether its class handles the contact notice `kind` (0 trigger entry, 1 trigger exit,
  // 2 collision entry), as registered; true for a class never registered.
  bool HearsContact(int kind) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  bool CompareTag(std::string_view tag) const;

  // --- steps (override as needed) ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void LateUpdate();
  virtual void FixedUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // --- delayed calls by name (game time) ---
  // Calls the operation registered under `op` in this class's Reflect list after `delay`
  // seconds of game time. An unknown name is a logged error. Dropped when this is destroyed.
  void Invoke(const std::string& op, float delay);
  void CancelInvoke(const std::string& op = {});  // empty: all of this component's
  bool IsInvoking(const std::string& op) const;

  // --- resumable routines ---
  // Runs `r` at once up to its first co_await. It stops when this component's object is
  // deactivated or destroyed, or on StopRoutine. Starting on an inactive object is refused
  // (logged) and returns 0.
  RoutineId StartRoutine(Routine r);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 private:
  friend class GameObject;
  friend class Engine;
  friend class TypeInfo;
  friend class SceneLoader;

  GameObject* _gameObject = nullptr;
  const TypeInfo* _type = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _live = false;
  bool _started = false;
  bool _runnable = false;  // live and started: the one flag the step loops test
  bool _startQueued = false;
  bool _destroyQueued = false;
  // Slots in the engine's step lists (-1: not listed); kept by the engine.
  int32_t _stepSlot[3] = {-1, -1, -1};
  bool _stepUnused[3] = {false, false, false};
};

// Helper for components that implement an interface not derived from Object.
template <class I>
I* InterfaceOf(Component* c) {
  return dynamic_cast<I*>(c);
}

}  // namespace vigil

#include "platform/core/GameObject.h"

namespace vigil {
template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
  return _gameObject->GetComponentInParent<T>();
}
}  // namespace vigil
