/*
 * Keeps a process-wide table of live objects that turns an id back into a pointer. The constructor
 * takes a slot, the destructor empties it and offers it for reuse, and Find compares generations
 * to refuse outdated ids. The table has no lock.
 */
#include "platform/core/Object.h"

#include <cassert>
#include <vector>

namespace vigil {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

// Function-local statics so objects created during static initialisation are safe.
std::vector<Slot>& Slots() {
  static std::vector<Slot> slots;
  return slots;
}
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}
int g_live = 0;

}  // namespace

Object::Object() {
  auto& slots = Slots();
  auto& free = FreeSlots();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[index].object = this;
  // The first object gets generation 1 and low half 1, id 0x100000001. Adding 1 to the index keeps
  // the low half non-zero, and Find rejects zero.
  _id = (static_cast<uint64_t>(slots[index].generation) << 32) | (index + 1u);
  ++g_live;
}

Object::~Object() {
  auto& slots = Slots();
  uint32_t index = static_cast<uint32_t>(_id & 0xffffffffu) - 1u;
  assert(index < slots.size() && slots[index].object == this && "object registry corrupted");
  slots[index].object = nullptr;
  // Outdates the old id before the slot can be reused; the next object in slot 0 gets 0x200000001.
  ++slots[index].generation;
  if (slots[index].generation == 0) slots[index].generation = 1;
  FreeSlots().push_back(index);
  --g_live;
}

Object* Object::Find(uint64_t id) {
  auto& slots = Slots();
  uint32_t low = static_cast<uint32_t>(id & 0xffffffffu);
  if (low == 0 || low > slots.size()) return nullptr;
  const Slot& s = slots[low - 1];
  return s.generation == static_cast<uint32_t>(id >> 32) ? s.object : nullptr;
}

int Object::LiveCount() { return g_live; }

}  // namespace vigil
