#pragma once
// The PrefStore behind Prefs: one SQLite database, either a file (WAL journal, synchronous
// NORMAL) or memory. Table `prefs(key TEXT PRIMARY KEY, value)` with no column affinity, so the
// stored value keeps the type it was written with (INTEGER, REAL or TEXT) and a read of another
// type gives the default. The file carries application_id 'VGIL' and user_version 1; anything
// else is not a store of ours. Main thread only (the connection is opened without a mutex).
//
// Changes that are not committed yet (a batch in progress, or writes the disk refused or another
// process's lock held up) wait in `_pending`, which every read consults first; Flush() writes
// all of them in one transaction. No write waits for a lock. The first transaction of every log
// the store writes rewrites its `store_identity` row, so a log that is not the file's own is
// recognised and set aside before it could be replayed (see StoreImage).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/prefs/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vigil {

class SqlitePrefStore final : public PrefStore {
 public:
  // Never null; see PrefStore::Open for the fallbacks.
  static std::unique_ptr<SqlitePrefStore> OpenFile(const std::string& path);
  static std::unique_ptr<SqlitePrefStore> OpenMemory();
  ~SqlitePrefStore() override;
  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  int GetInt(std::string_view key, int def = 0) const override;
  float GetFloat(std::string_view key, float def = 0) const override;
  std::string GetString(std::string_view key, const std::string& def = {}) const override;
  bool HasKey(std::string_view key) const override;
  ValueType TypeOf(std::string_view key) const override;
  bool SetInt(std::string_view key, int v) override;
  bool SetFloat(std::string_view key, float v) override;
  bool SetString(std::string_view key, std::string_view v) override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;
  bool Save() override;
  void Checkpoint() override;
  std::vector<std::string> Keys() const override;
  const std::string& path() const override { return _path; }
  bool isPersistent() const override { return !_path.empty() && _db && _writable && !_cannotSave; }
  bool cannotSave() const override { return _cannotSave; }
  void BeginBatch() override { ++_batchDepth; }
  bool CommitBatch() override;

  // A value as SQLite holds it; Deleted marks a pending removal.
  struct Value {
    enum class Kind { Int, Float, Text, Deleted } kind = Kind::Deleted;
    int64_t i = 0;
    double f = 0;
    std::string s;
  };

 private:
  SqlitePrefStore(sqlite3* db, std::string path, bool writable);
  bool PrepareStatements();
  void FinalizeStatements();
  // The pending change for `key`, or null when the stored value (if any) holds.
  const Value* Pending(std::string_view key) const;
  // Steps the cached read for `key`; returns the value's SQLite type (0: absent or failed) and
  // leaves the row on `_get` until the caller's StatementReset runs.
  int FindValue(std::string_view key) const;
  // Writes `v` (Deleted: removes `key`): at once when nothing waits, else through Flush.
  bool Write(std::string_view key, Value v);
  bool RunUpsert(std::string_view key, const Value& v);
  bool RunDelete(std::string_view key);
  // Commits every pending change in one transaction (reopening the file for writing first when
  // it was opened read-only or not at all); on failure keeps them and notes the refusal.
  bool Flush();
  bool Reconnect(std::string& reason);
  void NoteRefusal(const std::string& reason);
  bool HasPending() const { return _pendingClearAll || !_pending.empty(); }
  // Logs once per key that its stored value was refused by a read as `wanted`.
  void NoteRefusedRead(std::string_view key, const std::string& stored, const char* wanted) const;
  // Sets the connection's waits and log hook (after every open of the file).
  void Attach();
  static int OnWalCommit(void* self, sqlite3* db, const char* name, int frames);

  sqlite3* _db = nullptr;
  std::string _path;
  bool _writable = true;
  bool _cannotSave = false;
  int _batchDepth = 0;
  std::map<std::string, Value, std::less<>> _pending;
  bool _pendingClearAll = false;  // a DeleteAll waits: stored values no longer count
  // The log's first transaction must rewrite the identity row (see SetAsideForeignLog): due
  // after every open and every checkpoint that emptied the log; "now" when another connection
  // restarted the log under us, so the mark follows at once.
  bool _identityDue = true;
  bool _identityNow = false;
  int _walFrames = 0;
  bool _closing = false;
  mutable std::set<std::string, std::less<>> _refusedReads;
  sqlite3_stmt* _get = nullptr;
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _deleteAll = nullptr;
  sqlite3_stmt* _keys = nullptr;
  sqlite3_stmt* _bumpIdentity = nullptr;
};

}  // namespace vigil
