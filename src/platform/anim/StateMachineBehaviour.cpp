/*
 * Keeps one process-wide table from behaviour names to factories, from which Create makes a fresh
 * instance at each call; registering a name again replaces its factory.
 */
#include "platform/anim/StateMachineBehaviour.h"

#include <map>

namespace vigil {

namespace {
// Filled at start-up by type registration, read-only afterwards, like the component registry.
std::map<std::string, StateMachineBehaviour::Factory, std::less<>>& Factories() {
  static std::map<std::string, StateMachineBehaviour::Factory, std::less<>> f;
  return f;
}
}  // namespace

void StateMachineBehaviour::RegisterFactory(const std::string& name, Factory f) {
  Factories()[name] = std::move(f);
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(std::string_view name) {
  auto it = Factories().find(name);
  // Calling an empty std::function throws, so a name registered with one yields null as well.
  if (it == Factories().end() || !it->second) return nullptr;
  return it->second();
}

bool StateMachineBehaviour::IsRegistered(std::string_view name) {
  return Factories().find(name) != Factories().end();
}

}  // namespace vigil
