/*
 * Keeps debug segments in named lists, found by linear search and created on first request.
 */
#include "platform/physics/DebugLines.h"

namespace vigil {

DebugLines& DebugLines::Get() { return Engine::Current().System<DebugLines>(); }

void DebugLines::SetEnabled(bool on) {
  _enabled = on;
  if (!on) {
    for (auto& c : _channels) c.second.clear();
  }
}

std::vector<DebugLine>& DebugLines::Channel(std::string_view name) {
  for (auto& c : _channels) {
    if (c.first == name) return c.second;
  }
  // Growing the vector can move the lists, so a reference from an earlier call must not be held
  // across this.
  _channels.emplace_back(std::string(name), std::vector<DebugLine>{});
  return _channels.back().second;
}

size_t DebugLines::size() const {
  size_t n = 0;
  for (auto& c : _channels) n += c.second.size();
  return n;
}

}  // namespace vigil
