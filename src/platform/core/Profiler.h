#pragma once
// Frame timing by section, for benchmarks and the debug overlay. Off by default: a scope then
// costs one test of a flag. When on, each section collects its exclusive time (a nested
// section's time is not counted in its parent) and the number of times it ran; counters count
// events (transform refreshes) without timing them. Main thread only; shared by every engine.
#include <cstdint>
#include <string>
#include <vector>

namespace vigil {

class Profiler {
 public:
  struct Entry {
    std::string name;
    double seconds = 0;  // exclusive wall time
    uint64_t calls = 0;  // scopes entered, or events counted for a counter
    bool counter = false;
  };

  static void SetEnabled(bool on);
  static bool enabled() { return s_enabled; }
  // Id of the section or counter named `name` (registered once; the same name, the same id).
  static int Section(const std::string& name);
  static int Counter(const std::string& name);
  static void Begin(int section);
  static void End();
  static void Count(int counter, uint64_t n = 1) {
    if (s_enabled) AddCount(counter, n);
  }
  // Zeroes every total (names and ids stay).
  static void Reset();
  // Every section and counter in the order they were registered.
  static std::vector<Entry> Totals();

 private:
  static void AddCount(int counter, uint64_t n);
  static inline bool s_enabled = false;
};

// Times the enclosing block as `section` while the profiler is on.
class ProfileScope {
 public:
  explicit ProfileScope(int section) : _on(Profiler::enabled()) {
    if (_on) Profiler::Begin(section);
  }
  ~ProfileScope() {
    if (_on) Profiler::End();
  }
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  bool _on;
};

}  // namespace vigil
