#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }
const std::string& Component::name() const { return _gameObject->name(); }
bool Component::CompareTag(std::string_view tag) const { return _gameObject->CompareTag(tag); }

void Component::SetEnabled(bool e) {
  if (_enabled == e) return;
  _enabled = e;
  if (Engine* en = _gameObject ? _gameObject->engine() : nullptr) en->SyncComponent(this);
}

void Component::Update() { _stepUnused[0] = true; }
void Component::LateUpdate() { _stepUnused[1] = true; }
void Component::FixedUpdate() { _stepUnused[2] = true; }

void Component::Invoke(const std::string& op, float delay) {
  if (Engine* e = _gameObject->engine()) e->AddInvoke(this, op, delay);
}

void Component::CancelInvoke(const std::string& op) {
  if (Engine* e = _gameObject->engine()) e->CancelInvoke(this, op);
}

bool Component::IsInvoking(const std::string& op) const {
  Engine* e = _gameObject->engine();
  return e && e->IsInvoking(this, op);
}

RoutineId Component::StartRoutine(Routine r) {
  Engine* e = _gameObject->engine();
  if (!e) return 0;
  return e->StartRoutine(this, std::move(r));
}

void Component::StopRoutine(RoutineId id) {
  if (Engine* e = _gameObject->engine()) e->StopRoutine(id);
}

void Component::StopAllRoutines() {
  if (Engine* e = _gameObject->engine()) e->StopRoutinesOf(this);
}

void Routine::promise_type::unhandled_exception() {
  Log::Error("a routine threw an exception; routines must not throw");
  std::terminate();
}

}  // namespace vigil
