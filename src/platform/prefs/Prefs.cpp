/*
 * Holds the process-wide store pointer behind the static Prefs calls; it is not owned, so its
 * setter keeps the store alive.
 */
#include "platform/prefs/Prefs.h"

#include <cassert>

namespace vigil {
namespace {
PrefStore* g_store = nullptr;
}  // namespace

void Prefs::SetStore(PrefStore* store) { g_store = store; }

PrefStore& Prefs::Store() {
  assert(g_store && "no preference store: the app (or the test) must call Prefs::SetStore first");
  return *g_store;
}

bool Prefs::HasStore() { return g_store != nullptr; }

}  // namespace vigil
