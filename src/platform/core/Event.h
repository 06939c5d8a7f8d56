#pragma once
// An ordered list of subscribed callbacks. Subscribe appends; Unsubscribe removes the last entry
// with the same target and operation (absent: nothing happens); Raise calls a snapshot of the
// list in order, so subscribing or unsubscribing during a raise only affects later raises.
// A subscriber that derives from Object and has been destroyed is skipped.
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"

namespace vigil {

template <class... Args>
class Event {
 public:
  template <class C>
  void Subscribe(C* target, void (C::*op)(Args...)) {
    Entry e = MakeKey(target, op);
    e.fn = [target, op](Args... a) { (target->*op)(a...); };
    _entries.push_back(std::move(e));
  }

  template <class C>
  void Unsubscribe(C* target, void (C::*op)(Args...)) {
    Entry key = MakeKey(target, op);
    for (size_t i = _entries.size(); i-- > 0;) {
      if (_entries[i].target == key.target && _entries[i].op == key.op) {
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  void Raise(Args... args) const {
    if (_entries.empty()) return;
    std::vector<Entry> snapshot = _entries;
    for (const Entry& e : snapshot) {
      if (e.objectId != 0 && Object::Find(e.objectId) == nullptr) continue;
      e.fn(args...);
    }
  }

  size_t count() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  void Clear() { _entries.clear(); }

 private:
  using OpKey = std::array<unsigned char, 2 * sizeof(void*)>;
  struct Entry {
    const void* target = nullptr;
    uint64_t objectId = 0;
    OpKey op{};
    std::function<void(Args...)> fn;
  };

  template <class C>
  static Entry MakeKey(C* target, void (C::*op)(Args...)) {
    static_assert(sizeof(op) <= sizeof(OpKey), "member pointer larger than expected");
    Entry e;
    e.target = target;
    if constexpr (std::is_base_of_v<Object, C>) e.objectId = static_cast<Object*>(target)->instanceId();
    std::memcpy(e.op.data(), &op, sizeof(op));
    return e;
  }

  std::vector<Entry> _entries;
};

}  // namespace vigil
