#pragma once
// Stored preferences: ints, floats and strings by key in one SQLite file.
// Every Set* is one committed transaction (WAL, synchronous NORMAL), and a batch of writes is one
// transaction: a crash or kill of the app at any moment keeps every write that returned true and
// leaves a batch either wholly in or wholly out. Checkpoint() (run on the pause/background notice
// and at quit) copies the log into the main file with an fsync, so power loss costs at most what
// was written since. A damaged store gives up every row that can still be read to a fresh store
// before it is moved aside as NAME.corrupt-N with a logged error.
//
// When the disk refuses writes (a read-only folder or a full disk), the store is still read, the
// refused values are kept for the session (every read sees them), cannotSave() turns true, the log
// says so once, and the values are written again with every later write and at every checkpoint
// until the disk takes them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vigil {

class Engine;

class PrefStore {
 public:
  // Opens (or creates) the store at `path`; never fails: a damaged file is salvaged and set
  // aside, a file that can be read but not written is read, and if not even that works the store
  // starts empty in memory and keeps trying the file at every checkpoint (all logged).
  static std::unique_ptr<PrefStore> Open(const std::string& path);
  static std::unique_ptr<PrefStore> OpenInMemory();
  virtual ~PrefStore() = default;

  // Reads return `def` when the key is absent or holds another type (or an integer an int
  // cannot hold); a stored value refused that way is logged once per key and store.
  virtual int GetInt(std::string_view key, int def = 0) const = 0;
  virtual float GetFloat(std::string_view key, float def = 0) const = 0;
  virtual std::string GetString(std::string_view key, const std::string& def = {}) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  // The type the key holds, without reading it as any (and so without a log line).
  enum class ValueType { Absent, Int, Float, Text };
  virtual ValueType TypeOf(std::string_view key) const = 0;
  // Writes return true when the change is committed (inside a batch: held until the batch
  // commits). False: the disk refused it, or the value is not storable (NaN, logged). A refused
  // change is kept for the session all the same: reads see it, and it is retried.
  virtual bool SetInt(std::string_view key, int v) = 0;
  virtual bool SetFloat(std::string_view key, float v) = 0;
  virtual bool SetString(std::string_view key, std::string_view v) = 0;
  virtual bool DeleteKey(std::string_view key) = 0;
  virtual bool DeleteAll() = 0;
  // Flush: writes are already committed when Set* returns; this retries the session's refused
  // changes, if any. True when nothing is left unsaved.
  virtual bool Save() = 0;
  // Retries refused changes, then a full checkpoint with fsync (pause/background notice, quit).
  virtual void Checkpoint() = 0;
  virtual std::vector<std::string> Keys() const = 0;
  virtual const std::string& path() const = 0;  // "" for a store asked for in memory
  // True when changes go to the file right now (false for memory, and while the disk refuses).
  virtual bool isPersistent() const = 0;
  // True while some change of this session could not be saved (the disk or folder refused it):
  // progress made now is lost at quit unless a later retry succeeds. The HUD may show a notice.
  virtual bool cannotSave() const = 0;

  // Writes between BeginBatch and CommitBatch are one transaction, committed by the outermost
  // CommitBatch: a kill leaves all of them or none. Reads inside the batch see its writes.
  // Prefer PrefBatch, which cannot be left open.
  virtual void BeginBatch() = 0;
  virtual bool CommitBatch() = 0;  // true when the batch is committed (or nested: held)

  // Engine::applicationPause subscriber: checkpoints when `paused` is true.
  void OnApplicationPause(bool paused) {
    if (paused) Checkpoint();
  }

  // For readers that keep values in memory: serial() tells this store from every other opened in
  // the run (never reused), revision() counts the changes made through it (every Set*, Delete*
  // and DeleteAll, committed, held in a batch or refused by the disk, and every reopening of the
  // file). While both are what they were when a value was read, a read would give it again.
  uint64_t serial() const { return _serial; }
  uint64_t revision() const { return _revision; }

 protected:
  PrefStore();
  void NoteChange() { ++_revision; }

 private:
  const uint64_t _serial;
  uint64_t _revision = 0;
};

// Scoped batch: commits when Commit() is called or at the end of the scope.
class PrefBatch {
 public:
  explicit PrefBatch(PrefStore& store) : _store(&store) { _store->BeginBatch(); }
  ~PrefBatch() { Commit(); }
  PrefBatch(const PrefBatch&) = delete;
  PrefBatch& operator=(const PrefBatch&) = delete;
  // Commits once; later calls give the first result.
  bool Commit() {
    if (_open) {
      _open = false;
      _committed = _store->CommitBatch();
    }
    return _committed;
  }

 private:
  PrefStore* _store;
  bool _open = true;
  bool _committed = false;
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
  static bool SetInt(std::string_view key, int v) { return Store().SetInt(key, v); }
  static bool SetFloat(std::string_view key, float v) { return Store().SetFloat(key, v); }
  static bool SetString(std::string_view key, std::string_view v) {
    return Store().SetString(key, v);
  }
  static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
  static bool DeleteAll() { return Store().DeleteAll(); }
  static bool Save() { return Store().Save(); }
  // The store's "progress cannot be saved" state (false without a store).
  static bool CannotSave() { return HasStore() && Store().cannotSave(); }
};

}  // namespace vigil
