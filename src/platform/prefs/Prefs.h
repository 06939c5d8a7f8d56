#pragma once
// Stored preferences: ints, floats and strings by key in one SQLite file.
// Every Set* is one committed transaction (WAL, synchronous NORMAL): a crash or kill of the app
// at any moment keeps every write that returned. Checkpoint() (run on the pause/background
// notice and at quit) copies the log into the main file with an fsync, so power loss costs at
// most what was written since. A file that is not a valid store is moved aside as
// NAME.corrupt-N with a logged error, and the store starts empty.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vigil {

class Engine;

class PrefStore {
 public:
  // Opens (or creates) the store at `path`; never fails: an unusable file is set aside, and if
  // even a fresh file cannot be made the store lives in memory (logged).
  static std::unique_ptr<PrefStore> Open(const std::string& path);
  static std::unique_ptr<PrefStore> OpenInMemory();
  virtual ~PrefStore() = default;

  // Reads return `def` when the key is absent or holds another type.
  virtual int GetInt(std::string_view key, int def = 0) const = 0;
  virtual float GetFloat(std::string_view key, float def = 0) const = 0;
  virtual std::string GetString(std::string_view key, const std::string& def = {}) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int v) = 0;
  virtual void SetFloat(std::string_view key, float v) = 0;
  virtual void SetString(std::string_view key, std::string_view v) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Flush: writes are already committed when Set* returns, so this only exists
  // for callers that flush explicitly.
  virtual void Save() = 0;
  // Full checkpoint with fsync (pause/background notice, quit).
  virtual void Checkpoint() = 0;
  virtual std::vector<std::string> Keys() const = 0;
  virtual const std::string& path() const = 0;  // "" for memory
  // False when the store lives in memory (asked for, or the file could not be used).
  virtual bool isPersistent() const = 0;

  // Engine::applicationPause subscriber: checkpoints when `paused` is true.
  void OnApplicationPause(bool paused) {
    if (paused) Checkpoint();
  }
};

// Subscribes `store` to the engine's pause/background notice so every pause checkpoints it.
// The store must outlive the engine or be detached first. The app also calls Checkpoint() at
// quit (destroying a file store closes it, which checkpoints as well).
void AttachCheckpointOnPause(Engine& engine, PrefStore& store);
void DetachCheckpointOnPause(Engine& engine, PrefStore& store);

// The store the game reads and writes: set once at start-up by the app (tests set their own).
class Prefs {
 public:
  static void SetStore(PrefStore* store);  // not owned; nullptr detaches
  static PrefStore& Store();               // asserts that a store is set
  static bool HasStore();

  static int GetInt(std::string_view key, int def = 0) { return Store().GetInt(key, def); }
  static float GetFloat(std::string_view key, float def = 0) { return Store().GetFloat(key, def); }
  static std::string GetString(std::string_view key, const std::string& def = {}) {
    return Store().GetString(key, def);
  }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void SetInt(std::string_view key, int v) { Store().SetInt(key, v); }
  static void SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
  static void SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  static void Save() { Store().Save(); }
};

}  // namespace vigil
