/*
 * Keeps name and value pairs in one process-wide vector, searched linearly; a name removed and set
 * again moves to the end.
 */
#include "platform/render/DebugCounters.h"

namespace vigil {

namespace {
std::vector<std::pair<std::string, double>>& List() {
  static std::vector<std::pair<std::string, double>> list;
  return list;
}
}  // namespace

void DebugCounters::Set(const std::string& name, double value) {
  for (auto& [k, v] : List()) {
    if (k == name) {
      v = value;
      return;
    }
  }
  List().emplace_back(name, value);
}

void DebugCounters::Remove(const std::string& name) {
  auto& l = List();
  for (auto it = l.begin(); it != l.end(); ++it) {
    if (it->first == name) {
      l.erase(it);
      return;
    }
  }
}

// Refers to the live list, so a later Set, Remove or Clear can invalidate iterators into it.
const std::vector<std::pair<std::string, double>>& DebugCounters::All() { return List(); }
void DebugCounters::Clear() { List().clear(); }

}  // namespace vigil
