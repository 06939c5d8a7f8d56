#pragma once
// Named numbers shown by the debug overlay (F3): facilities set theirs each frame
// (DebugCounters::Set("agents", n)); the overlay lists them in the order first set.
#include <string>
#include <utility>
#include <vector>

namespace vigil {

class DebugCounters {
 public:
  static void Set(const std::string& name, double value);
  static void Remove(const std::string& name);
  static const std::vector<std::pair<std::string, double>>& All();
  static void Clear();
};

}  // namespace vigil
