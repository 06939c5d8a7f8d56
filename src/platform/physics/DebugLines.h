#pragma once
// Debug drawing as data: coloured world-space line segments, refreshed each frame by the
// facilities that draw (physics colliders, the navigation mesh, agent paths) and read by the
// renderer in its Render step. Off unless a launch flag switches it on; while off, producers
// skip their work entirely.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace vigil {

struct DebugLine {
  Vec3 from{0}, to{0};  // world units
  Color color;
};

class DebugLines final : public EngineSystem {
 public:
  // The current engine's instance (one of the fixed set of systems, platform/Systems.h).
  static DebugLines& Get();

  bool enabled() const { return _enabled; }
  void SetEnabled(bool on);  // off clears every channel

  // A producer's own list: it clears and refills it once per frame (in AfterUpdate).
  std::vector<DebugLine>& Channel(std::string_view name);
  // Every segment of every channel, channels in the order they were first asked for.
  template <class F>
  void ForEach(F&& f) const {
    for (auto& [name, lines] : _channels) {
      for (const DebugLine& l : lines) f(l);
    }
  }
  size_t size() const;

 private:
  bool _enabled = false;
  std::vector<std::pair<std::string, std::vector<DebugLine>>> _channels;
};

}  // namespace vigil
