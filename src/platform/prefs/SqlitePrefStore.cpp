#include "platform/prefs/SqlitePrefStore.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"

namespace vigil {
namespace {

namespace fs = std::filesystem;

constexpr int kApplicationId = 0x5647494C;  // "VGIL"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 1000;

constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA application_id = 1447512396;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1447512396, "kCreateSchema spells the application id out");

// Resets a cached statement when the call that used it ends, so no binding outlives the key or
// value it points at and no read keeps a transaction open.
class StatementReset {
 public:
  explicit StatementReset(sqlite3_stmt* s) : _s(s) {}
  ~StatementReset() {
    if (!_s) return;
    sqlite3_reset(_s);
    sqlite3_clear_bindings(_s);
  }
  StatementReset(const StatementReset&) = delete;
  StatementReset& operator=(const StatementReset&) = delete;

 private:
  sqlite3_stmt* _s;
};

enum class OpenStatus { Ok, NotAStore, Unusable };

struct OpenAttempt {
  sqlite3* db = nullptr;
  OpenStatus status = OpenStatus::Unusable;
  std::string reason;
};

bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ||
         rc == SQLITE_IOERR_SHORT_READ;
}

// Runs a single-row query; `out` gets the first column as text. Returns the SQLite code of
// the failure, or SQLITE_OK.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      out = t ? reinterpret_cast<const char*>(t) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      out.clear();
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(s);
  return rc;
}

OpenStatus Fail(int rc, sqlite3* db, std::string& reason) {
  reason = sqlite3_errmsg(db);
  return IsDamage(rc) ? OpenStatus::NotAStore : OpenStatus::Unusable;
}

// Checks that `db` is either an empty database (fresh = true) or one of our stores. Reads
// only: a foreign file must not be touched before it is moved aside.
OpenStatus Validate(sqlite3* db, bool& fresh, std::string& reason) {
  std::string text;
  int rc = QueryText(db, "PRAGMA quick_check", text);
  if (rc != SQLITE_OK) return Fail(rc, db, reason);
  if (text != "ok") {
    reason = "damaged: " + text;
    return OpenStatus::NotAStore;
  }
  if ((rc = QueryText(db, "SELECT count(*) FROM sqlite_schema", text)) != SQLITE_OK) {
    return Fail(rc, db, reason);
  }
  fresh = text == "0";
  if ((rc = QueryText(db, "PRAGMA application_id", text)) != SQLITE_OK) return Fail(rc, db, reason);
  if (fresh) {
    if (text == "0") return OpenStatus::Ok;
    reason = "empty database of another application";
    return OpenStatus::NotAStore;
  }
  if (text != std::to_string(kApplicationId)) {
    reason = "foreign schema";
    return OpenStatus::NotAStore;
  }
  if ((rc = QueryText(db, "PRAGMA user_version", text)) != SQLITE_OK) return Fail(rc, db, reason);
  if (text != std::to_string(kSchemaVersion)) {
    reason = "unknown store version " + text;
    return OpenStatus::NotAStore;
  }
  rc = QueryText(db, "SELECT group_concat(name, ',') FROM pragma_table_info('prefs')", text);
  if (rc != SQLITE_OK) return Fail(rc, db, reason);
  if (text != "key,value") {
    reason = "unexpected preference table";
    return OpenStatus::NotAStore;
  }
  return OpenStatus::Ok;
}

OpenStatus Configure(sqlite3* db, bool fresh, std::string& reason) {
  std::string mode;
  int rc = QueryText(db, "PRAGMA journal_mode=WAL", mode);
  if (rc != SQLITE_OK) return Fail(rc, db, reason);
  if (mode != "wal") {
    Log::Warning("preference store: journal mode is '" + mode + "', not WAL");
  }
  char* err = nullptr;
  rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && fresh) rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    reason = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return IsDamage(rc) ? OpenStatus::NotAStore : OpenStatus::Unusable;
  }
  return OpenStatus::Ok;
}

OpenAttempt TryOpen(const std::string& path) {
  OpenAttempt a;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &a.db, flags, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(a.db, 1);
    sqlite3_busy_timeout(a.db, kBusyTimeoutMs);
    bool fresh = false;
    a.status = Validate(a.db, fresh, a.reason);
    if (a.status == OpenStatus::Ok) a.status = Configure(a.db, fresh, a.reason);
  } else {
    a.status = OpenStatus::Unusable;
    a.reason = a.db ? sqlite3_errmsg(a.db) : "out of memory";
  }
  if (a.status != OpenStatus::Ok) {
    sqlite3_close(a.db);
    a.db = nullptr;
  }
  return a;
}

// Renames `path` to the first free PATH.corrupt-N, taking its journal files along (a stale
// journal beside a new store would be replayed into it). Returns the new name, "" on failure.
std::string MoveAside(const std::string& path, std::string& err) {
  std::error_code ec;
  std::string target;
  for (int n = 1;; ++n) {
    target = path + ".corrupt-" + std::to_string(n);
    if (!fs::exists(fs::symlink_status(target, ec))) break;
  }
  fs::rename(path, target, ec);
  if (ec) {
    err = ec.message();
    return {};
  }
  for (const char* suffix : {"-wal", "-journal"}) {
    std::string leftover = path + suffix;
    if (!fs::exists(fs::symlink_status(leftover, ec))) continue;
    fs::rename(leftover, target + suffix, ec);
    if (ec) fs::remove(leftover, ec);
  }
  fs::remove(path + "-shm", ec);
  return target;
}

}  // namespace

SqlitePrefStore::SqlitePrefStore(sqlite3* db, std::string path) : _db(db), _path(std::move(path)) {}

SqlitePrefStore::~SqlitePrefStore() {
  for (sqlite3_stmt* s : {_get, _upsert, _delete, _deleteAll, _keys}) sqlite3_finalize(s);
  // Closing the last connection checkpoints the log into the file and removes it.
  sqlite3_close(_db);
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::OpenMemory() {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Log::Error(std::string("memory preference store: ") + sqlite3_errstr(rc));
  std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(rc == SQLITE_OK ? db : nullptr, {}));
  if (rc != SQLITE_OK) sqlite3_close(db);
  store->PrepareStatements();
  return store;
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::OpenFile(const std::string& path) {
  if (path.empty()) return OpenMemory();
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  OpenAttempt a = TryOpen(path);
  if (a.status == OpenStatus::NotAStore) {
    std::string err;
    std::string aside = MoveAside(path, err);
    if (aside.empty()) {
      Log::Error(path + " is not a valid preference store (" + a.reason +
                 "); it could not be moved aside (" + err + "); keeping preferences in memory");
      return OpenMemory();
    }
    Log::Error(path + " is not a valid preference store (" + a.reason + "); moved to " + aside +
               "; starting from defaults");
    a = TryOpen(path);
  }
  if (a.status != OpenStatus::Ok) {
    Log::Error("cannot open the preference store " + path + " (" + a.reason +
               "); keeping preferences in memory for this run");
    return OpenMemory();
  }
  std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(a.db, path));
  if (!store->PrepareStatements()) {
    Log::Error("cannot use the preference store " + path + " (" + sqlite3_errmsg(a.db) +
               "); keeping preferences in memory for this run");
    return OpenMemory();
  }
  return store;
}

bool SqlitePrefStore::PrepareStatements() {
  if (!_db) return false;
  struct Entry {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  const Entry entries[] = {
      {&_get, "SELECT value FROM prefs WHERE key = ?1"},
      {&_upsert,
       "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
       "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&_delete, "DELETE FROM prefs WHERE key = ?1"},
      {&_deleteAll, "DELETE FROM prefs"},
      {&_keys, "SELECT key FROM prefs ORDER BY key"},
  };
  for (const Entry& e : entries) {
    if (sqlite3_prepare_v3(_db, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.stmt, nullptr) != SQLITE_OK) {
      return false;
    }
  }
  return true;
}

int SqlitePrefStore::FindValue(std::string_view key) const {
  if (!_get) return 0;
  sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(_get);
  if (rc == SQLITE_ROW) return sqlite3_column_type(_get, 0);
  if (rc != SQLITE_DONE) {
    Log::Error("preference read of '" + std::string(key) + "' failed: " + sqlite3_errmsg(_db));
  }
  return 0;
}

int SqlitePrefStore::GetInt(std::string_view key, int def) const {
  StatementReset reset(_get);
  if (FindValue(key) != SQLITE_INTEGER) return def;
  sqlite3_int64 v = sqlite3_column_int64(_get, 0);
  bool fits = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
  return fits ? static_cast<int>(v) : def;
}

float SqlitePrefStore::GetFloat(std::string_view key, float def) const {
  StatementReset reset(_get);
  if (FindValue(key) != SQLITE_FLOAT) return def;
  return static_cast<float>(sqlite3_column_double(_get, 0));
}

std::string SqlitePrefStore::GetString(std::string_view key, const std::string& def) const {
  StatementReset reset(_get);
  if (FindValue(key) != SQLITE_TEXT) return def;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_get, 0));
  int bytes = sqlite3_column_bytes(_get, 0);
  return text ? std::string(text, static_cast<size_t>(bytes)) : def;
}

bool SqlitePrefStore::HasKey(std::string_view key) const {
  StatementReset reset(_get);
  return FindValue(key) != 0;
}

void SqlitePrefStore::RunWrite(sqlite3_stmt* stmt, std::string_view key, const char* what) {
  // Autocommit: the statement is its own transaction, committed to the log before it returns.
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (sqlite3_step(stmt) != SQLITE_DONE) {
    Log::Error(std::string("preference ") + what + " of '" + std::string(key) +
               "' failed: " + sqlite3_errmsg(_db));
  }
}

void SqlitePrefStore::SetInt(std::string_view key, int v) {
  if (!_upsert) return;
  StatementReset reset(_upsert);
  sqlite3_bind_int64(_upsert, 2, v);
  RunWrite(_upsert, key, "write");
}

void SqlitePrefStore::SetFloat(std::string_view key, float v) {
  if (!_upsert) return;
  if (std::isnan(v)) {
    // SQLite would store NaN as NULL, which reads back as absent; refuse it visibly instead.
    Log::Error("preference '" + std::string(key) + "': NaN is not a storable float; ignored");
    return;
  }
  StatementReset reset(_upsert);
  sqlite3_bind_double(_upsert, 2, static_cast<double>(v));
  RunWrite(_upsert, key, "write");
}

void SqlitePrefStore::SetString(std::string_view key, std::string_view v) {
  if (!_upsert) return;
  StatementReset reset(_upsert);
  // A non-null pointer even for "", so the value is an empty TEXT and not NULL.
  sqlite3_bind_text(_upsert, 2, v.empty() ? "" : v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
  RunWrite(_upsert, key, "write");
}

void SqlitePrefStore::DeleteKey(std::string_view key) {
  if (!_delete) return;
  StatementReset reset(_delete);
  RunWrite(_delete, key, "delete");
}

void SqlitePrefStore::DeleteAll() {
  if (!_deleteAll) return;
  StatementReset reset(_deleteAll);
  if (sqlite3_step(_deleteAll) != SQLITE_DONE) {
    Log::Error(std::string("deleting all preferences failed: ") + sqlite3_errmsg(_db));
  }
}

void SqlitePrefStore::Checkpoint() {
  if (!_db || _path.empty()) return;
  // TRUNCATE waits for readers, copies every frame, fsyncs the file and empties the log.
  int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Log::Warning("preference checkpoint of " + _path + " incomplete: " + sqlite3_errmsg(_db));
  }
}

std::vector<std::string> SqlitePrefStore::Keys() const {
  std::vector<std::string> out;
  if (!_keys) return out;
  StatementReset reset(_keys);
  int rc;
  while ((rc = sqlite3_step(_keys)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_keys, 0));
    out.emplace_back(text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(_keys, 0))) : "");
  }
  if (rc != SQLITE_DONE) Log::Error(std::string("listing preferences failed: ") + sqlite3_errmsg(_db));
  return out;
}

}  // namespace vigil
