#pragma once
// Base of everything the engine hands out references to (objects, transforms, components).
// Each object gets an id made of a slot index and a generation; a Ref keeps only the id, so it
// reads as none once the object is gone, and a stale id can never reach a reused slot.
#include <cstdint>
#include <type_traits>

namespace vigil {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Never 0; unique for the run (slot + generation).
  uint64_t instanceId() const { return _id; }

  // The live object with this id, or nullptr. Main thread only.
  static Object* Find(uint64_t id);
  static int LiveCount();

 private:
  uint64_t _id;
};

// Weak handle: holds an id, not a pointer. get() returns nullptr after the target is destroyed.
// Hold these across frames; hold raw pointers only inside one call.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : _id(p ? IdOf(p) : 0) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) : _id(o.id()) {}

  T* get() const {
    if (_id == 0) return nullptr;
    Object* o = Object::Find(_id);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  uint64_t id() const { return _id; }
  void reset() { _id = 0; }
  bool operator==(const Ref& o) const { return _id == o._id; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  static uint64_t IdOf(T* p) { return static_cast<const Object*>(p)->instanceId(); }
  uint64_t _id = 0;
};

}  // namespace vigil
