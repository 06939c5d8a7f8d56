/*
 * Checks on waking that the hidden objects below this one form a whole set, and logs each problem.
 * Awake gathers the indices and keeps their number; Check works on plain numbers alone, so it can
 * be called without a scene.
 */
#include "game/missions/HiddenObjectSet.h"

#include <set>

#include "game/hero/PlayerStats.h"
#include "game/missions/HiddenObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

void HiddenObjectSet::Reflect(ClassBuilder&) {}

std::vector<std::string> HiddenObjectSet::Check(const std::vector<int>& indices,
                                                const std::string& where) {
  std::vector<std::string> problems;
  const int expected = PlayerStats::TotalHidObjCount;
  if (static_cast<int>(indices.size()) != expected)
    problems.push_back(
        "HiddenObjectSet on '" + where + "': the scene holds " + std::to_string(indices.size()) +
        " hidden objects, the game counts on TotalHidObjCount " + std::to_string(expected));
  std::set<int> seen;
  for (int index : indices) {
    // The count alone proves little: with 3 expected, indices 0, 0, 3 pass it, yet give "0 is used
    // twice" and "3 lies outside 0..2". An index out of range never enters `seen`, so repeating it
    // gives the range message again.
    if (index < 0 || index >= expected) {
      problems.push_back("HiddenObjectSet on '" + where + "': hidden object Index " +
                         std::to_string(index) + " lies outside 0.." +
                         std::to_string(expected - 1));
    } else if (!seen.insert(index).second) {
      problems.push_back("HiddenObjectSet on '" + where + "': hidden object Index " +
                         std::to_string(index) + " is used twice");
    }
  }
  return problems;
}

void HiddenObjectSet::Awake() {
  // Collected ones deactivate themselves as they wake, after this: count them all the same.
  std::vector<int> indices;
  for (HiddenObject* h : gameObject().GetComponentsInChildren<HiddenObject>(true))
    indices.push_back(h->Index);
  _count = static_cast<int>(indices.size());
  for (const std::string& problem : Check(indices, gameObject().Path())) Log::Error(problem);
}

}  // namespace vigil
