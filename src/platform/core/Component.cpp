/*
 * Forwards a component's requests to its object and that object's engine, which handles delayed
 * calls, routines and step lists. From Invoke to StopAllRoutines, a missing engine makes the call
 * do nothing or return false or 0; the base steps use the engine without that test.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }
const std::string& Component::name() const { return _gameObject->name(); }
bool Component::CompareTag(std::string_view tag) const { return _gameObject->CompareTag(tag); }

bool Component::HearsContact(int kind) const { return !_type || _type->hearsContacts[kind]; }

void Component::SetEnabled(bool e) {
  if (_enabled == e) return;
  // Stored before the engine is told, because SyncComponent is handed only the component and not
  // the new value. Without an object or engine just the flag changes.
  _enabled = e;
  if (Engine* en = _gameObject ? _gameObject->engine() : nullptr) en->SyncComponent(this);
}

// The base steps run once at most: they take the component off that step's list.
void Component::Update() { _gameObject->engine()->DropStep(this, 0); }
void Component::LateUpdate() { _gameObject->engine()->DropStep(this, 1); }
void Component::FixedUpdate() { _gameObject->engine()->DropStep(this, 2); }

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

// An exception that escapes a routine's body lands here and ends the program; it is never passed
// on to whoever resumed the routine.
void Routine::promise_type::unhandled_exception() {
  Log::Error("a routine threw an exception; routines must not throw");
  std::terminate();
}

}  // namespace vigil
