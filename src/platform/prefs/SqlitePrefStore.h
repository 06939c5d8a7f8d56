#pragma once
// The PrefStore behind Prefs: one SQLite database, either a file (WAL journal, synchronous
// NORMAL) or memory. Table `prefs(key TEXT PRIMARY KEY, value)` with no column affinity, so the
// stored value keeps the type it was written with (INTEGER, REAL or TEXT) and a read of another
// type gives the default. The file carries application_id 'VGIL' and user_version 1; anything
// else is not a store of ours. Main thread only (the connection is opened without a mutex).
#include <memory>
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
  void SetInt(std::string_view key, int v) override;
  void SetFloat(std::string_view key, float v) override;
  void SetString(std::string_view key, std::string_view v) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Save() override {}
  void Checkpoint() override;
  std::vector<std::string> Keys() const override;
  const std::string& path() const override { return _path; }
  bool isPersistent() const override { return !_path.empty(); }

 private:
  SqlitePrefStore(sqlite3* db, std::string path);
  bool PrepareStatements();
  // Steps the cached read for `key`; returns the value's SQLite type (0: absent or failed) and
  // leaves the row on `_get` until the caller's StatementReset runs.
  int FindValue(std::string_view key) const;
  void RunWrite(sqlite3_stmt* stmt, std::string_view key, const char* what);

  sqlite3* _db = nullptr;
  std::string _path;
  sqlite3_stmt* _get = nullptr;
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _deleteAll = nullptr;
  sqlite3_stmt* _keys = nullptr;
};

}  // namespace vigil
