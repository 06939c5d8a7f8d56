/*
 * Boils the scene down to one digest per category, so that runs can be compared part by part. Of
 * calls five independent walkers, each filling its own StateHash, and combined hashes their
 * results into one number. A walker's digest covers just what it adds, so state left out cannot
 * show up as a difference.
 */
#include "platform/SimulationHash.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/StateHash.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"

namespace vigil {
namespace {

uint64_t HashTransforms(const Engine& engine) {
  StateHash h;
  for (const auto& o : engine.objects()) {
    const Transform& t = o->transform();
    h.Add(o->name()).Add(o->activeSelf());
    // Local values keep a difference in its place: a moved parent changes its own entry, not those
    // of its children.
    h.Add(t.localPosition());
    if (!o->viewFacing()) h.Add(t.localRotation());
    h.Add(t.localScale());
  }
  return h.value();
}

uint64_t HashBodies(const Engine& engine) {
  StateHash h;
  // Nothing is sorted here, so bodies enter in whatever order the engine returns them.
  for (const Rigidbody* b : engine.FindObjectsOfType<Rigidbody>()) {
    h.Add(b->name()).Add(b->isKinematic()).Add(b->IsSleeping());
    h.Add(b->velocity()).Add(b->angularVelocity());
  }
  return h.value();
}

uint64_t HashAgents(const Engine& engine) {
  StateHash h;
  for (const NavMeshAgent* a : engine.FindObjectsOfType<NavMeshAgent>()) {
    h.Add(a->name())
        .Add(a->currentArea())
        .Add(a->isStopped())
        .Add(a->pathPending())
        .Add(a->hasPath());
    h.Add(a->destination()).Add(a->velocity()).Add(a->remainingDistance());
  }
  return h.value();
}

void AddStateInfo(StateHash& h, const AnimatorStateInfo& s) {
  h.Add(s.nameHash).Add(s.normalizedTime);
}

uint64_t HashAnimators(const Engine& engine) {
  StateHash h;
  for (const Animator* a : engine.FindObjectsOfType<Animator>()) {
    h.Add(a->name());
    const AnimatorController* c = a->runtimeController();
    // Without a controller the name is all that enters; states, parameters and velocity are
    // skipped.
    if (!c) continue;
    AddStateInfo(h, a->GetCurrentStateInfo());
    h.Add(a->IsInTransition());
    if (a->IsInTransition()) AddStateInfo(h, a->GetNextStateInfo());
    for (const AnimatorParameter& p : c->parameters()) {
      switch (p.type) {
        case AnimatorParameterType::Float:
          h.Add(a->GetFloat(p.hash));
          break;
        case AnimatorParameterType::Int:
          h.Add(a->GetInteger(p.hash));
          break;
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
          h.Add(a->GetBool(p.hash));
          break;
      }
    }
    h.Add(a->velocity());
  }
  return h.value();
}

uint64_t HashPrefs() {
  StateHash h;
  // No store gives the same digest as a store without keys.
  if (!Prefs::HasStore()) return h.value();
  const PrefStore& store = Prefs::Store();
  std::vector<std::string> keys = store.Keys();
  // Sorting frees the digest from the order in which the store lists its keys.
  std::sort(keys.begin(), keys.end());
  for (const std::string& k : keys) {
    h.Add(k);
    switch (store.TypeOf(k)) {
      case PrefStore::ValueType::Text:
        // The letter puts the type into the digest next to the value, so a key's change of type
        // counts too.
        h.Add("s").Add(store.GetString(k));
        break;
      case PrefStore::ValueType::Int:
        h.Add("i").Add(store.GetInt(k));
        break;
      case PrefStore::ValueType::Float:
        h.Add("f").Add(store.GetFloat(k));
        break;
      case PrefStore::ValueType::Absent:
        break;
    }
  }
  return h.value();
}

}  // namespace

uint64_t SimulationHash::combined() const {
  StateHash h;
  for (uint64_t p : parts) h.Add(p);
  return h.value();
}

SimulationHash SimulationHash::Of(const Engine& engine) {
  SimulationHash s;
  // Same order as kCategories, which names the parts by index; a swapped pair would still compile
  // but report a difference under the wrong name.
  s.parts = {HashTransforms(engine), HashBodies(engine), HashAgents(engine), HashAnimators(engine),
             HashPrefs()};
  return s;
}

}  // namespace vigil
