/*
 * Opens stores as SQLite-backed ones, numbers each as it is constructed, and ties a store's
 * checkpoint to the engine's pause notice.
 */
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqlitePrefStore.h"

namespace vigil {

namespace {
uint64_t g_storesOpened = 0;  // main thread only, like the stores
}  // namespace

// Increments before reading, so the first store gets 1 and 0 never names one.
PrefStore::PrefStore() : _serial(++g_storesOpened) {}

std::unique_ptr<PrefStore> PrefStore::Open(const std::string& path) {
  return SqlitePrefStore::OpenFile(path);
}

std::unique_ptr<PrefStore> PrefStore::OpenInMemory() { return SqlitePrefStore::OpenMemory(); }

void AttachCheckpointOnPause(Engine& engine, PrefStore& store) {
  engine.applicationPause.Subscribe(&store, &PrefStore::OnApplicationPause);
}

// Names the same store and method pair that attaching subscribed.
void DetachCheckpointOnPause(Engine& engine, PrefStore& store) {
  engine.applicationPause.Unsubscribe(&store, &PrefStore::OnApplicationPause);
}

}  // namespace vigil
