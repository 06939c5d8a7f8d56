#include "platform/prefs/SqlitePrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/prefs/StoreImage.h"

namespace vigil {
namespace {

namespace fs = std::filesystem;

constexpr int kApplicationId = 0x5647494C;  // "VGIL"
constexpr int kSchemaVersion = 1;
// Opening waits this long for another process's lock (once, at start-up); a write on the frame's
// thread never waits: a store that is locked keeps the change pending and retries later.
constexpr int kOpenBusyTimeoutMs = 1000;
constexpr int kReadBusyTimeoutMs = 20;
// Frames in the log after which a commit runs a passive checkpoint (SQLite's own automatic
// checkpoint is off: a log must never restart without our identity page in its first commit).
constexpr int kCheckpointFrames = 1000;

constexpr const char* kIdentityTable =
    "CREATE TABLE store_identity(id BLOB NOT NULL, generation INTEGER NOT NULL);"
    "INSERT INTO store_identity VALUES(randomblob(16), 0);";

constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    "CREATE TABLE store_identity(id BLOB NOT NULL, generation INTEGER NOT NULL);"
    "INSERT INTO store_identity VALUES(randomblob(16), 0);"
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

// NotAStore makes OpenFile move the file aside; Unusable leaves it where it is, to be tried again
// later.
enum class OpenStatus { Ok, NotAStore, Unusable };

// What TryOpen returns: db is non-null only when status is Ok, and the caller then has to close it
// or hand it on.
struct OpenAttempt {
  sqlite3* db = nullptr;
  OpenStatus status = OpenStatus::Unusable;
  std::string reason;
  bool readOnly = false;     // opened, but the file or its folder cannot be written
  bool salvageable = false;  // one of our stores, damaged: rows may still be read
};

// Expects extended result codes. The low byte is the primary code, so 267 (a corrupt virtual
// table) reduces to 11, SQLITE_CORRUPT. A short read is compared whole, because its primary code
// covers every I/O error, including those that say nothing about the file's content.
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
      // Copied now, because the text belongs to the statement and is gone after finalize.
      out = t ? reinterpret_cast<const char*>(t) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      // No row counts as success with empty text; on a failure `out` keeps its former value.
      out.clear();
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(s);
  return rc;
}

// Must be called before anything else uses `db`, since the next call replaces the message.
OpenStatus Fail(int rc, sqlite3* db, std::string& reason) {
  reason = sqlite3_errmsg(db);
  return IsDamage(rc) ? OpenStatus::NotAStore : OpenStatus::Unusable;
}

// Checks that `db` is either an empty database (fresh = true) or one of our stores. Reads
// only: a foreign file must not be touched before it is moved aside. The identity is checked
// before the content, so damage is only called salvageable in a file that says it is ours.
// The file's own header names our application id (read directly: a file whose page count runs
// past its end cannot even answer PRAGMA application_id).
bool HeaderSaysOurs(sqlite3* db) {
  const char* name = sqlite3_db_filename(db, "main");
  if (!name || !*name) return false;
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return false;
  unsigned char h[72] = {};
  bool read = std::fread(h, 1, sizeof h, f) == sizeof h;
  std::fclose(f);
  return read && std::memcmp(h, "SQLite format 3", 16) == 0 && std::memcmp(h + 68, "VGIL", 4) == 0;
}

OpenStatus Validate(sqlite3* db, bool& fresh, bool& salvageable, std::string& reason) {
  std::string text;
  int rc = QueryText(db, "PRAGMA application_id", text);
  if (rc != SQLITE_OK) {
    salvageable = IsDamage(rc) && HeaderSaysOurs(db);
    return Fail(rc, db, reason);
  }
  const std::string idText = text;
  const bool ours = idText == std::to_string(kApplicationId);
  if ((rc = QueryText(db, "PRAGMA quick_check", text)) != SQLITE_OK) {
    salvageable = ours && IsDamage(rc);
    return Fail(rc, db, reason);
  }
  if (text != "ok") {
    salvageable = ours;
    std::replace(text.begin(), text.end(), '\n', ' ');
    reason = "damaged: " + text;
    return OpenStatus::NotAStore;
  }
  if ((rc = QueryText(db, "SELECT count(*) FROM sqlite_schema", text)) != SQLITE_OK) {
    return Fail(rc, db, reason);
  }
  fresh = text == "0";
  if (fresh) {
    if (idText == "0") return OpenStatus::Ok;
    reason = "empty database of another application";
    return OpenStatus::NotAStore;
  }
  if (!ours) {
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
  rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr,
                    nullptr);
  if (rc == SQLITE_OK && fresh) rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, &err);
  if (rc == SQLITE_OK && !fresh) {
    // A store made before stores carried an identity gets one; a locked store gets it later.
    std::string have;
    if (QueryText(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'store_identity'", have) ==
            SQLITE_OK &&
        have == "0") {
      std::string sql = std::string("BEGIN IMMEDIATE;") + kIdentityTable + "COMMIT;";
      if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      }
    }
  }
  if (rc != SQLITE_OK) {
    reason = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return IsDamage(rc) ? OpenStatus::NotAStore : OpenStatus::Unusable;
  }
  return OpenStatus::Ok;
}

// "file:" URI for `path` with the characters that URIs reserve escaped.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      // Room for the percent sign, two hex digits and the terminator: "a#b" with mode=ro becomes
      // "file:a%23b?mode=ro".
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

sqlite3* OpenConnection(const std::string& name, int flags, std::string& reason) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    reason = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
  return db;
}

// The committed state of a store whose log SQLite cannot read (no -shm index can be made beside
// it), copied into memory. Null when there is no committed log or the copy does not open.
sqlite3* OpenImageInMemory(const std::string& path) {
  StoreImage img = StoreImage::Read(path);
  if (!img.hasCommittedWal()) return nullptr;
  std::string bytes = img.Image();
  if (bytes.empty()) return nullptr;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  auto size = static_cast<sqlite3_int64>(bytes.size());
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(size)));
  if (!copy) {
    sqlite3_close(db);
    return nullptr;
  }
  std::memcpy(copy, bytes.data(), bytes.size());
  int rc = sqlite3_deserialize(db, "main", copy, size, size,
                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  return db;
}

// Opens an existing file for reading only: first as a plain read-only connection (which reads
// the log too when its index can be shared); where not even the index can be made (a read-only
// file system), a copy in memory of the file with its committed log laid over it; with no log,
// the file as immutable.
sqlite3* OpenForReading(const std::string& path, std::string& reason) {
  for (const char* query : {"mode=ro", "", "immutable=1"}) {
    sqlite3* db = nullptr;
    if (*query) {
      db = OpenConnection(FileUri(path, query), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, reason);
    } else if (!(db = OpenImageInMemory(path))) {
      continue;
    }
    if (!db) continue;
    std::string text;
    int rc = QueryText(db, "SELECT count(*) FROM sqlite_schema", text);
    if (rc == SQLITE_OK || IsDamage(rc)) return db;
    reason = sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  return nullptr;
}

// Tries to open for writing first and falls back to reading if that proves unusable. A file found
// not to be a store skips the fallback, since reading it would not change the verdict.
OpenAttempt TryOpen(const std::string& path) {
  OpenAttempt a;
  a.db = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, a.reason);
  if (a.db) {
    bool fresh = false;
    a.status = Validate(a.db, fresh, a.salvageable, a.reason);
    // SQLite may open a write-protected file read-only although writing was asked for, without
    // reporting an error.
    a.readOnly = sqlite3_db_readonly(a.db, "main") == 1;
    // An empty file that cannot be written can never receive the table.
    if (a.status == OpenStatus::Ok && a.readOnly && fresh) {
      a.status = OpenStatus::Unusable;
      a.reason = "the file is read-only";
    } else if (a.status == OpenStatus::Ok && !a.readOnly) {
      a.status = Configure(a.db, fresh, a.reason);
    }
  }
  std::error_code ec;
  if (a.status == OpenStatus::Unusable && fs::exists(path, ec) && fs::file_size(path, ec) > 0) {
    // The file is there but cannot be opened for writing (a read-only or full folder): read it.
    if (a.db) sqlite3_close(a.db);
    std::string why;
    a.db = OpenForReading(path, why);
    if (a.db) {
      bool fresh = false;
      std::string vreason;
      a.status = Validate(a.db, fresh, a.salvageable, vreason);
      // Readable but without a table, so there is nothing to prepare statements against.
      if (a.status == OpenStatus::Ok && fresh) a.status = OpenStatus::Unusable;
      // In the other cases the first attempt's reason stays, because it tells why writing failed.
      if (a.status == OpenStatus::NotAStore) a.reason = vreason;
      a.readOnly = true;
    }
  }
  if (a.status != OpenStatus::Ok) {
    sqlite3_close(a.db);
    a.db = nullptr;
  }
  return a;
}

// Reads every row of a damaged store that can still be read. SQLite reads in key order until the
// first unreadable page, then backwards from the end down to it; the page walker then adds the
// rows on every other leaf page that still reads (a lost root or interior page, a file cut
// short). A row SQLite read wins over the walker's copy.
std::map<std::string, SqlitePrefStore::Value, std::less<>> Salvage(const std::string& path) {
  std::map<std::string, SqlitePrefStore::Value, std::less<>> rows =
      StoreImage::Read(path).SalvageRows();
  std::string reason;
  sqlite3* db = OpenForReading(path, reason);
  if (!db) return rows;
  auto collect = [&](const char* sql, const std::string* after) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return false;
    if (after) sqlite3_bind_text(s, 1, after->data(), static_cast<int>(after->size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      if (!k) continue;
      SqlitePrefStore::Value v;
      switch (sqlite3_column_type(s, 1)) {
        case SQLITE_INTEGER:
          v.kind = SqlitePrefStore::Value::Kind::Int;
          v.i = sqlite3_column_int64(s, 1);
          break;
        case SQLITE_FLOAT:
          v.kind = SqlitePrefStore::Value::Kind::Float;
          v.f = sqlite3_column_double(s, 1);
          break;
        case SQLITE_TEXT: {
          v.kind = SqlitePrefStore::Value::Kind::Text;
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
          if (t) v.s.assign(t, static_cast<size_t>(sqlite3_column_bytes(s, 1)));
          break;
        }
        default:
          continue;  // we never store NULL or blobs
      }
      rows[std::string(k, static_cast<size_t>(sqlite3_column_bytes(s, 0)))] = std::move(v);
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
  };
  if (!collect("SELECT key, value FROM prefs ORDER BY key", nullptr)) {
    std::string last;
    collect("SELECT key, value FROM prefs WHERE key > ?1 ORDER BY key DESC", &last);
  }
  sqlite3_close(db);
  return rows;
}

// Makes a rename or a new file in `folder` durable.
void SyncFolder(const std::string& file) {
  fs::path parent = fs::path(file).parent_path();
  int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Salvage is built beside the damaged store and swapped in only when complete:
//   1. rows go into PATH.salvage-tmp (rollback journal, synchronous FULL), which is closed;
//   2. it is renamed to PATH.salvaged (the salvage is now complete and durable);
//   3. the damaged PATH is moved aside with its log;
//   4. PATH.salvaged is renamed to PATH.
// A start that finds PATH.salvage-tmp drops it (the damaged file is still in place, so the
// salvage is redone); one that finds PATH.salvaged finishes steps 3 and 4.
std::string SalvageTemp(const std::string& path) { return path + ".salvage-tmp"; }
std::string SalvageDone(const std::string& path) { return path + ".salvaged"; }

bool BuildSalvaged(const std::string& path,
                   const std::map<std::string, SqlitePrefStore::Value, std::less<>>& rows,
                   std::string& reason) {
  const std::string tmp = SalvageTemp(path);
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(tmp + suffix, ec);
  sqlite3* db = OpenConnection(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason);
  if (!db) return false;
  bool ok = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr,
                         nullptr, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* ins = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1,
                                &ins, nullptr) == SQLITE_OK;
  for (auto it = rows.begin(); ok && it != rows.end(); ++it) {
    const SqlitePrefStore::Value& v = it->second;
    sqlite3_bind_text(ins, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
    switch (v.kind) {
      case SqlitePrefStore::Value::Kind::Int:
        sqlite3_bind_int64(ins, 2, v.i);
        break;
      case SqlitePrefStore::Value::Kind::Float:
        sqlite3_bind_double(ins, 2, v.f);
        break;
      case SqlitePrefStore::Value::Kind::Text:
        sqlite3_bind_text(ins, 2, v.s.empty() ? "" : v.s.data(), static_cast<int>(v.s.size()),
                          SQLITE_STATIC);
        break;
      case SqlitePrefStore::Value::Kind::Deleted:
        continue;
    }
    ok = sqlite3_step(ins) == SQLITE_DONE;
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) reason = sqlite3_errmsg(db);
  sqlite3_close(db);
  if (ok) {
    fs::rename(tmp, SalvageDone(path), ec);
    if (ec) reason = ec.message();
    ok = !ec;
  }
  if (!ok) {
    fs::remove(tmp, ec);
    fs::remove(tmp + "-journal", ec);
    return false;
  }
  SyncFolder(path);
  return true;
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
  // The journals go first: a kill between the renames must not leave the damaged file's log
  // beside whatever takes its place.
  for (const char* suffix : {"-wal", "-journal"}) {
    std::string leftover = path + suffix;
    if (!fs::exists(fs::symlink_status(leftover, ec))) continue;
    fs::rename(leftover, target + suffix, ec);
    if (ec) fs::remove(leftover, ec);
  }
  fs::remove(path + "-shm", ec);
  fs::rename(path, target, ec);
  if (ec) {
    err = ec.message();
    return {};
  }
  SyncFolder(path);
  return target;
}

}  // namespace

SqlitePrefStore::SqlitePrefStore(sqlite3* db, std::string path, bool writable)
    : _db(db), _path(std::move(path)), _writable(writable) {
  Attach();
}

void SqlitePrefStore::Attach() {
  _identityDue = true;
  _walFrames = 0;
  if (!_db || _path.empty()) return;
  sqlite3_busy_timeout(_db, kReadBusyTimeoutMs);
  sqlite3_wal_hook(_db, &SqlitePrefStore::OnWalCommit, this);
}

int SqlitePrefStore::OnWalCommit(void* self, sqlite3* db, const char* name, int frames) {
  auto* store = static_cast<SqlitePrefStore*>(self);
  if (frames < store->_walFrames) {
    // Another connection emptied the log and this commit started it again without our identity.
    store->_identityDue = true;
    store->_identityNow = true;
  }
  store->_walFrames = frames;
  if (frames >= kCheckpointFrames) {
    int log = 0, done = 0;
    if (sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &log, &done) == SQLITE_OK &&
        log == done) {
      store->_identityDue = true;  // the next write starts the log again
    }
  }
  return SQLITE_OK;
}

SqlitePrefStore::~SqlitePrefStore() {
  _batchDepth = 0;
  _closing = true;
  if (HasPending() && !Flush()) {
    Log::Error("progress lost: " + std::to_string(_pending.size()) +
               " preference changes of this run could not be saved to " + _path);
  }
  FinalizeStatements();
  // Closing the last connection checkpoints the log into the file and removes it.
  sqlite3_close(_db);
}

// The empty path marks a memory store: Checkpoint and Reconnect both test for it. If the database
// cannot be made, the store has no connection and its values live in _pending alone.
std::unique_ptr<SqlitePrefStore> SqlitePrefStore::OpenMemory() {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Log::Error(std::string("memory preference store: ") + sqlite3_errstr(rc));
  std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(rc == SQLITE_OK ? db : nullptr, {}, true));
  if (rc != SQLITE_OK) sqlite3_close(db);
  store->PrepareStatements();
  return store;
}

namespace {

// True when another process has the store open: every connection holds a shared lock on the
// index file's "DMS" byte (SQLite's unix VFS, byte 128 of the -shm) for as long as it is open.
bool OpenElsewhere(const std::string& path) {
  int fd = ::open((path + "-shm").c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 128;
  probe.l_len = 1;
  bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

// A log beside the store that was not written for it is never replayed into it. SQLite's log
// names no database, so our store marks every log it writes: the first transaction of each log
// rewrites the store_identity row (a random id made with the store). A log whose first commit
// does not carry the main file's id belongs to another database (or to another store of ours)
// and is moved to the first free PATH-wal.foreign-N, with the -shm index removed. A store
// without an id (damaged, or too old to have one) and a log that commits nothing are left to
// SQLite; a log that another running process has open is never touched.
void SetAsideForeignLog(const std::string& path) {
  std::error_code ec;
  const std::string wal = path + "-wal";
  if (!fs::exists(wal, ec) || fs::file_size(wal, ec) == 0 || OpenElsewhere(path)) return;
  sqlite3* db = nullptr;
  std::string ignored;
  db =
      OpenConnection(FileUri(path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, ignored);
  if (!db) return;
  std::string page, idHex;
  bool known = QueryText(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'store_identity'",
                         page) == SQLITE_OK &&
               !page.empty() &&
               QueryText(db, "SELECT hex(id) FROM store_identity", idHex) == SQLITE_OK &&
               idHex.size() == 32;
  sqlite3_close(db);
  if (!known) return;
  std::string id;
  for (size_t i = 0; i + 1 < idHex.size(); i += 2) {
    id.push_back(static_cast<char>(std::stoi(idHex.substr(i, 2), nullptr, 16)));
  }
  StoreImage img = StoreImage::Read(path);
  if (!img.hasCommittedWal()) return;
  const uint32_t identityPage = static_cast<uint32_t>(std::stoul(page));
  if (img.WalBelongs(identityPage, id)) return;
  std::string target;
  for (int n = 1;; ++n) {
    target = wal + ".foreign-" + std::to_string(n);
    if (!fs::exists(fs::symlink_status(target, ec))) break;
  }
  fs::remove(path + "-shm", ec);
  fs::rename(wal, target, ec);
  if (ec) {
    Log::Error(wal + " does not belong to the preference store " + path +
               " and cannot be moved aside (" + ec.message() +
               "); the store is opened read-only from its main file");
    return;
  }
  SyncFolder(path);
  Log::Error(wal + " does not belong to the preference store " + path + " (" +
             (img.wal().pageSize != img.pageSize()
                  ? std::string("another page size")
                  : std::string("its first commit lacks the store's identity")) +
             "); moved to " + target + "; the store's own values are kept");
}

// Finishes or drops a salvage that a kill interrupted (see BuildSalvaged).
void FinishInterruptedSalvage(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal"}) fs::remove(SalvageTemp(path) + suffix, ec);
  const std::string done = SalvageDone(path);
  if (!fs::exists(done, ec)) return;
  std::string aside, err;
  if (fs::exists(fs::symlink_status(path, ec))) {
    aside = MoveAside(path, err);
    if (aside.empty()) {
      Log::Error("an interrupted salvage of " + path + " cannot be finished (" + err + ")");
      return;
    }
  }
  for (const char* suffix : {"-wal", "-shm"}) fs::remove(path + suffix, ec);
  fs::rename(done, path, ec);
  if (ec) {
    Log::Error("an interrupted salvage of " + path + " cannot be finished (" + ec.message() + ")");
    return;
  }
  SyncFolder(path);
  Log::Info("finished an interrupted salvage of " + path +
            (aside.empty() ? std::string() : "; the damaged file is " + aside));
}

}  // namespace

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::OpenFile(const std::string& path) {
  if (path.empty()) return OpenMemory();
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  FinishInterruptedSalvage(path);
  SetAsideForeignLog(path);
  OpenAttempt a = TryOpen(path);
  std::map<std::string, Value, std::less<>> salvaged;
  if (a.status == OpenStatus::NotAStore) {
    if (a.salvageable) salvaged = Salvage(path);
    std::string err;
    const std::string kept = salvaged.empty()
                                 ? std::string("starting from defaults")
                                 : std::to_string(salvaged.size()) + " values salvaged";
    // Salvaged rows are made durable under a temporary name before the damaged file moves.
    std::string buildErr;
    bool built = !salvaged.empty() && BuildSalvaged(path, salvaged, buildErr);
    std::string aside = MoveAside(path, err);
    if (aside.empty()) {
      if (built) fs::remove(SalvageDone(path), ec);
      Log::Error(path + " is not a valid preference store (" + a.reason +
                 "); it could not be moved aside (" + err + "); " + kept +
                 ", kept in memory for this run");
      std::unique_ptr<SqlitePrefStore> store = OpenMemory();
      for (auto& [key, value] : salvaged) store->Write(key, value);
      return store;
    }
    if (built) {
      fs::rename(SalvageDone(path), path, ec);
      if (!ec) {
        SyncFolder(path);
        salvaged.clear();  // they are in the file now
      } else {
        fs::remove(SalvageDone(path), ec);  // written into a fresh store below instead
      }
    }
    Log::Error(path + " is not a valid preference store (" + a.reason + "); moved to " + aside +
               "; " + kept);
    a = TryOpen(path);
  }
  std::unique_ptr<SqlitePrefStore> store;
  if (a.status == OpenStatus::Ok) {
    store.reset(new SqlitePrefStore(a.db, path, !a.readOnly));
    if (!store->PrepareStatements()) {
      a.reason = sqlite3_errmsg(a.db);
      store.reset();
      a.status = OpenStatus::Unusable;
    }
  }
  if (!store) {
    // Nothing readable: start empty and keep trying the file at checkpoints.
    store.reset(new SqlitePrefStore(nullptr, path, false));
    store->_pending = std::move(salvaged);
    store->NoteRefusal("cannot open the preference store: " + a.reason);
    return store;
  }
  store->_pending = std::move(salvaged);
  if (!store->_writable) {
    store->NoteRefusal("the file can be read but not written");
  } else if (store->HasPending()) {
    store->Flush();
  }
  return store;
}

void SqlitePrefStore::FinalizeStatements() {
  for (sqlite3_stmt** s : {&_get, &_upsert, &_delete, &_deleteAll, &_keys, &_bumpIdentity}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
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
  // Absent in a store without an identity (an old store that was locked when it was opened).
  if (!_path.empty()) {
    sqlite3_prepare_v3(_db, "UPDATE store_identity SET generation = generation + 1", -1,
                       SQLITE_PREPARE_PERSISTENT, &_bumpIdentity, nullptr);
  }
  return true;
}

// Also returns Deleted markers, so callers must check the kind; null means the file decides. The
// pointer holds until _pending changes.
const SqlitePrefStore::Value* SqlitePrefStore::Pending(std::string_view key) const {
  if (_pending.empty()) return nullptr;
  auto it = _pending.find(key);
  return it == _pending.end() ? nullptr : &it->second;
}

// Returns the SQLite type of the stored value, or 0 for none, as the type codes start at 1. It
// leaves _get standing on the row, so the caller reads the column next and holds a StatementReset
// for the clean-up. A pending DeleteAll hides the file's rows.
int SqlitePrefStore::FindValue(std::string_view key) const {
  if (!_get || _pendingClearAll) return 0;
  sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(_get);
  if (rc == SQLITE_ROW) return sqlite3_column_type(_get, 0);
  if (rc != SQLITE_DONE) {
    Log::Error("preference read of '" + std::string(key) + "' failed: " + sqlite3_errmsg(_db));
  }
  return 0;
}

namespace {
int FitInt(int64_t v, int def) {
  bool fits = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
  return fits ? static_cast<int>(v) : def;
}

// The stored value at the read statement's row, quoted for a log line (at most 40 characters).
std::string QuotedColumn(sqlite3_stmt* s) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  std::string v = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 0))) : "";
  if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return v;
  return "'" + (v.size() > 40 ? v.substr(0, 40) + "...' (" + std::to_string(v.size()) + " bytes)"
                              : v + "'");
}

}  // namespace

void SqlitePrefStore::NoteRefusedRead(std::string_view key, const std::string& stored,
                                      const char* wanted) const {
  if (!_refusedReads.emplace(key).second) return;
  std::string shownKey =
      key.size() > 60 ? std::string(key.substr(0, 60)) + "..." : std::string(key);
  Log::Warning("stored preference '" + shownKey + "' holds " + stored + ", not " + wanted +
               "; it reads as the default");
}

int SqlitePrefStore::GetInt(std::string_view key, int def) const {
  if (const Value* p = Pending(key)) return p->kind == Value::Kind::Int ? FitInt(p->i, def) : def;
  StatementReset reset(_get);
  int type = FindValue(key);
  if (type == 0) return def;
  const int64_t v = type == SQLITE_INTEGER ? sqlite3_column_int64(_get, 0) : 0;
  if (type != SQLITE_INTEGER || v != FitInt(v, 0) || v != FitInt(v, 1)) {
    NoteRefusedRead(key, QuotedColumn(_get), "an int");
    return def;
  }
  return static_cast<int>(v);
}

float SqlitePrefStore::GetFloat(std::string_view key, float def) const {
  if (const Value* p = Pending(key)) return p->kind == Value::Kind::Float ? static_cast<float>(p->f) : def;
  StatementReset reset(_get);
  int type = FindValue(key);
  if (type == 0) return def;
  if (type != SQLITE_FLOAT) {
    NoteRefusedRead(key, QuotedColumn(_get), "a float");
    return def;
  }
  return static_cast<float>(sqlite3_column_double(_get, 0));
}

std::string SqlitePrefStore::GetString(std::string_view key, const std::string& def) const {
  if (const Value* p = Pending(key)) return p->kind == Value::Kind::Text ? p->s : def;
  StatementReset reset(_get);
  int type = FindValue(key);
  if (type == 0) return def;
  if (type != SQLITE_TEXT) {
    NoteRefusedRead(key, QuotedColumn(_get), "text");
    return def;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_get, 0));
  int bytes = sqlite3_column_bytes(_get, 0);
  return text ? std::string(text, static_cast<size_t>(bytes)) : def;
}

PrefStore::ValueType SqlitePrefStore::TypeOf(std::string_view key) const {
  if (const Value* p = Pending(key)) {
    switch (p->kind) {
      case Value::Kind::Int:
        return ValueType::Int;
      case Value::Kind::Float:
        return ValueType::Float;
      case Value::Kind::Text:
        return ValueType::Text;
      case Value::Kind::Deleted:
        return ValueType::Absent;
    }
  }
  StatementReset reset(_get);
  switch (FindValue(key)) {
    case SQLITE_INTEGER:
      return ValueType::Int;
    case SQLITE_FLOAT:
      return ValueType::Float;
    case SQLITE_TEXT:
      return ValueType::Text;
    default:
      return ValueType::Absent;
  }
}

bool SqlitePrefStore::HasKey(std::string_view key) const {
  if (const Value* p = Pending(key)) return p->kind != Value::Kind::Deleted;
  StatementReset reset(_get);
  return FindValue(key) != 0;
}

bool SqlitePrefStore::RunUpsert(std::string_view key, const Value& v) {
  // Autocommit outside a transaction: the statement is its own transaction, committed to the
  // log before it returns.
  StatementReset reset(_upsert);
  sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  switch (v.kind) {
    case Value::Kind::Int: sqlite3_bind_int64(_upsert, 2, v.i); break;
    case Value::Kind::Float: sqlite3_bind_double(_upsert, 2, v.f); break;
    case Value::Kind::Text:
      // A non-null pointer even for "", so the value is an empty TEXT and not NULL.
      sqlite3_bind_text(_upsert, 2, v.s.empty() ? "" : v.s.data(), static_cast<int>(v.s.size()),
                        SQLITE_STATIC);
      break;
    case Value::Kind::Deleted: return false;
  }
  return sqlite3_step(_upsert) == SQLITE_DONE;
}

// Deleting an absent key succeeds too, since the statement completes without touching a row.
bool SqlitePrefStore::RunDelete(std::string_view key) {
  StatementReset reset(_delete);
  sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  return sqlite3_step(_delete) == SQLITE_DONE;
}

bool SqlitePrefStore::Write(std::string_view key, Value v) {
  NoteChange();
  if (_batchDepth == 0 && !HasPending() && _db && _writable && !(_identityDue && _bumpIdentity)) {
    bool deleting = v.kind == Value::Kind::Deleted;
    sqlite3_busy_timeout(_db, 0);  // a locked store must not hold the frame
    bool ok = deleting ? RunDelete(key) : RunUpsert(key, v);
    sqlite3_busy_timeout(_db, kReadBusyTimeoutMs);
    if (ok) {
      if (_identityNow) Flush();
      return true;
    }
    std::string reason = sqlite3_errmsg(_db);
    _pending.insert_or_assign(std::string(key), std::move(v));
    NoteRefusal(reason);
    return false;
  }
  _pending.insert_or_assign(std::string(key), std::move(v));
  return _batchDepth > 0 || Flush();
}

bool SqlitePrefStore::SetInt(std::string_view key, int v) {
  Value value;
  value.kind = Value::Kind::Int;
  value.i = v;
  return Write(key, std::move(value));
}

bool SqlitePrefStore::SetFloat(std::string_view key, float v) {
  if (std::isnan(v)) {
    // SQLite would store NaN as NULL, which reads back as absent; refuse it visibly instead.
    Log::Error("preference '" + std::string(key) + "': NaN is not a storable float; ignored");
    return false;
  }
  Value value;
  value.kind = Value::Kind::Float;
  value.f = static_cast<double>(v);
  return Write(key, std::move(value));
}

bool SqlitePrefStore::SetString(std::string_view key, std::string_view v) {
  Value value;
  value.kind = Value::Kind::Text;
  value.s.assign(v.data(), v.size());
  return Write(key, std::move(value));
}

// Relies on a default Value being the Deleted marker.
bool SqlitePrefStore::DeleteKey(std::string_view key) { return Write(key, Value{}); }

bool SqlitePrefStore::DeleteAll() {
  NoteChange();
  _pending.clear();
  _pendingClearAll = true;
  if (_batchDepth > 0) return true;
  return Flush();
}

// Inside a batch nothing is written, as a flush here would split it into two transactions.
bool SqlitePrefStore::Save() { return _batchDepth > 0 || !HasPending() || Flush(); }

bool SqlitePrefStore::CommitBatch() {
  assert(_batchDepth > 0 && "CommitBatch without BeginBatch");
  if (_batchDepth == 0) return false;
  // With two nested batches the inner commit lowers the depth to 1 and only holds; the outer one
  // reaches 0 and flushes.
  if (--_batchDepth > 0) return true;
  return !HasPending() || Flush();
}

bool SqlitePrefStore::Reconnect(std::string& reason) {
  if (_path.empty()) {
    reason = "no store";
    return false;
  }
  std::error_code ec;
  fs::path parent = fs::path(_path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  OpenAttempt a = TryOpen(_path);
  if (a.status != OpenStatus::Ok || a.readOnly) {
    reason = a.status == OpenStatus::Ok ? "the file can be read but not written" : a.reason;
    sqlite3_close(a.db);
    return false;
  }
  FinalizeStatements();
  sqlite3_close(_db);
  NoteChange();  // the file may hold what another writer left since
  _db = a.db;
  _writable = true;
  Attach();
  if (!PrepareStatements()) {
    reason = sqlite3_errmsg(_db);
    _writable = false;
    return false;
  }
  return true;
}

bool SqlitePrefStore::Flush() {
  std::string reason;
  if ((!_db || !_writable) && !Reconnect(reason)) {
    NoteRefusal(reason);
    return false;
  }
  // No wait for another process's lock (it is retried with the next change or checkpoint), except
  // at close, when nothing else is left to do.
  sqlite3_busy_timeout(_db, _closing ? kOpenBusyTimeoutMs : 0);
  bool ok = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  const bool bump = _identityDue && _bumpIdentity;
  if (ok && bump) {
    StatementReset reset(_bumpIdentity);
    ok = sqlite3_step(_bumpIdentity) == SQLITE_DONE;
  }
  if (ok && _pendingClearAll) {
    StatementReset reset(_deleteAll);
    ok = sqlite3_step(_deleteAll) == SQLITE_DONE;
  }
  for (auto it = _pending.begin(); ok && it != _pending.end(); ++it) {
    ok = it->second.kind == Value::Kind::Deleted ? RunDelete(it->first) : RunUpsert(it->first, it->second);
  }
  if (ok) ok = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    reason = sqlite3_errmsg(_db);
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(_db, kReadBusyTimeoutMs);
    NoteRefusal(reason);
    return false;
  }
  sqlite3_busy_timeout(_db, kReadBusyTimeoutMs);
  if (bump) {
    _identityDue = false;
    _identityNow = false;
  }
  size_t saved = _pending.size();
  _pending.clear();
  _pendingClearAll = false;
  if (_cannotSave) {
    _cannotSave = false;
    Log::Info("preference store " + _path + " takes writes again; " + std::to_string(saved) +
              " unsaved changes of this run are saved");
  }
  return true;
}

void SqlitePrefStore::NoteRefusal(const std::string& reason) {
  if (_cannotSave) return;
  _cannotSave = true;
  Log::Error("progress cannot be saved to " + (_path.empty() ? std::string("memory") : _path) + " (" +
             reason + "); every value stays readable in this run, and saving is retried at the " +
             "next checkpoint and with every later change");
}

void SqlitePrefStore::Checkpoint() {
  if (_batchDepth == 0 && (HasPending() || !_writable)) Flush();
  // While the disk refuses, the checkpoint would fail the same way: the refusal is logged once.
  if (!_db || !_writable || _cannotSave || _path.empty()) return;
  // TRUNCATE waits for readers, copies every frame, fsyncs the file and empties the log.
  // Another process's lock is not waited for: the checkpoint is only skipped.
  sqlite3_busy_timeout(_db, 0);
  int log = -1;
  int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, nullptr);
  sqlite3_busy_timeout(_db, kReadBusyTimeoutMs);
  if (rc == SQLITE_OK && log == 0) {
    _identityDue = true;  // the log is empty: the next write starts it again
    _walFrames = 0;
  } else if (rc != SQLITE_OK) {
    Log::Warning("preference checkpoint of " + _path + " incomplete: " + sqlite3_errmsg(_db));
  }
}

std::vector<std::string> SqlitePrefStore::Keys() const {
  // An ordered set merges file and pending keys without duplicates, so the result comes out
  // sorted.
  std::set<std::string, std::less<>> keys;
  if (_keys && !_pendingClearAll) {
    StatementReset reset(_keys);
    int rc;
    while ((rc = sqlite3_step(_keys)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_keys, 0));
      keys.emplace(text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(_keys, 0))) : "");
    }
    if (rc != SQLITE_DONE) Log::Error(std::string("listing preferences failed: ") + sqlite3_errmsg(_db));
  }
  // Applied after the file's rows, so a pending deletion removes a key the file still has.
  for (const auto& [key, value] : _pending) {
    if (value.kind == Value::Kind::Deleted) {
      keys.erase(key);
    } else {
      keys.insert(key);
    }
  }
  return {keys.begin(), keys.end()};
}

}  // namespace vigil
