/*
 * Adds up exclusive time per section, using a table of entries and a stack of the sections now
 * open. An id is an index into the table, so entries are never removed or reordered. Begin and End
 * must nest; each charges the section on top of the stack for the time since it last started or
 * resumed.
 */
#include "platform/core/Profiler.h"

#include <cassert>
#include <chrono>

namespace vigil {
namespace {

using Clock = std::chrono::steady_clock;

struct Open {
  int section;
  Clock::time_point since;  // when this section last started or resumed
};

std::vector<Profiler::Entry>& Entries() {
  static std::vector<Profiler::Entry> e;
  return e;
}

std::vector<Open>& Stack() {
  static std::vector<Open> s;
  return s;
}

int Register(const std::string& name, bool counter) {
  auto& e = Entries();
  for (size_t i = 0; i < e.size(); ++i) {
    // The first registration decides the counter flag; a later request for the same name gets the
    // existing entry unchanged.
    if (e[i].name == name) return static_cast<int>(i);
  }
  e.push_back({name, 0, 0, counter});
  return static_cast<int>(e.size() - 1);
}

}  // namespace

void Profiler::SetEnabled(bool on) {
  // Scopes that began while on still end; a switch in the middle of a frame only loses them.
  if (!on) Stack().clear();
  s_enabled = on;
}

int Profiler::Section(const std::string& name) { return Register(name, false); }
int Profiler::Counter(const std::string& name) { return Register(name, true); }

void Profiler::Begin(int section) {
  assert(section >= 0 && section < static_cast<int>(Entries().size()) &&
         "Profiler::Begin: unknown section id");
  const auto now = Clock::now();
  auto& stack = Stack();
  if (!stack.empty()) {
    // Pauses the parent by charging its time so far. If A opens at 0 ms, B runs from 2 to 5 and A
    // ends at 6, A gets 2 + 1 = 3 ms and B gets 3.
    Open& top = stack.back();
    Entries()[static_cast<size_t>(top.section)].seconds +=
        std::chrono::duration<double>(now - top.since).count();
  }
  stack.push_back({section, now});
  ++Entries()[static_cast<size_t>(section)].calls;
}

void Profiler::End() {
  auto& stack = Stack();
  if (stack.empty()) return;  // switched off and on inside a scope
  const auto now = Clock::now();
  Entries()[static_cast<size_t>(stack.back().section)].seconds +=
      std::chrono::duration<double>(now - stack.back().since).count();
  stack.pop_back();
  // The parent resumes from now, which leaves the child's span out of its total.
  if (!stack.empty()) stack.back().since = now;
}

void Profiler::AddCount(int counter, uint64_t n) {
  assert(counter >= 0 && counter < static_cast<int>(Entries().size()) &&
         "Profiler::Count: unknown counter id");
  Entries()[static_cast<size_t>(counter)].calls += n;
}

void Profiler::Reset() {
  for (auto& e : Entries()) {
    e.seconds = 0;
    e.calls = 0;
  }
  const auto now = Clock::now();
  // Open sections restart here, so time from before the reset is not charged later. Their calls
  // were zeroed as well, so such a scope can show time with 0 calls.
  for (auto& o : Stack()) o.since = now;
}

// Returns a copy. A section still running lacks the time since its last start or resume.
std::vector<Profiler::Entry> Profiler::Totals() { return Entries(); }

}  // namespace vigil
