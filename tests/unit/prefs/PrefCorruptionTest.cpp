/*
 * Puts damaged, foreign or empty files where a preference store should be and checks what
 * PrefStore::Open makes of them. The parameterised test takes each kind of bad file through the
 * same steps: keep its bytes, open it, then compare the log line, the file set aside and the new
 * store. The later tests cover leftover journals, empty files and a store with one ruined page. A
 * store is closed, by a scope or a reset, before its file is edited or reopened.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "unit/prefs/TempDir.h"

namespace vigil {
namespace {

namespace fs = std::filesystem;

// A missing file gives an empty string and no error, which the leftover journal test relies on.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Exec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The bytes are the same on every run, 13, 252, 235 and so on, and do not begin with SQLite's file
// header.
void MakeGarbage(const std::string& path) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) & 0xff));
  WriteAll(path, bytes);
}

void MakeForeign(const std::string& path) {
  Exec(path, "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
}

// One of our own stores, cut short in the middle of its data.
void MakeTruncated(const std::string& path) {
  {
    auto store = PrefStore::Open(path);
    for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
  }
  // The header at the front survives, so the file still passes for SQLite. Half the size falls on
  // a page boundary or in mid-page, and the extra 100 bytes put the cut inside a page either way.
  fs::resize_file(path, fs::file_size(path) / 2 + 100);
}

void MakeNewerVersion(const std::string& path) {
  { PrefStore::Open(path)->SetInt("x", 1); }
  // The temporary store above is closed by now, so this connection has the file to itself.
  Exec(path, "PRAGMA user_version = 7;");
}

struct CorruptCase {
  const char* name;
  std::function<void(const std::string&)> make;
  const char* reason;  // as it appears in the log line
};

class PrefStoreCorruption : public testing::TestWithParam<CorruptCase> {};

// The file set aside in round 1 stays in place, so round 2 must pick the next number, .corrupt-2,
// and not overwrite it.
TEST_P(PrefStoreCorruption, SetAsideTwiceThenStartsFromDefaults) {
  const CorruptCase& c = GetParam();
  test::TempDir dir;
  std::string path = dir.File("prefs.db");
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE("round " + std::to_string(n));
    c.make(path);
    std::string bad = ReadAll(path);
    std::string aside = path + ".corrupt-" + std::to_string(n);
    Log::ClearRing();
    auto store = PrefStore::Open(path);
    EXPECT_TRUE(Log::Contains("error: " + path + " is not a valid preference store (" + c.reason + "); moved to " +
                              aside + "; starting from defaults"))
        << testing::PrintToString(Log::Recent(3));
    EXPECT_EQ(ReadAll(aside), bad) << "the bad file must be moved untouched";
    EXPECT_TRUE(store->isPersistent());
    EXPECT_TRUE(store->Keys().empty());
    store->SetInt("fresh", n);
    store.reset();
    EXPECT_EQ(PrefStore::Open(path)->GetInt("fresh"), n);
    // Clears the path for the next round: the CREATE TABLE in MakeForeign, for one, needs a place
    // with no database on it.
    fs::remove(path);
  }
}

// The reasons for Garbage and Truncated are SQLite's own error texts; the other two come from the
// store's checks.
INSTANTIATE_TEST_SUITE_P(
    Files, PrefStoreCorruption,
    testing::Values(CorruptCase{"Garbage", MakeGarbage, "file is not a database"},
                    CorruptCase{"ForeignSchema", MakeForeign, "foreign schema"},
                    CorruptCase{"Truncated", MakeTruncated, "database disk image is malformed"},
                    CorruptCase{"NewerVersion", MakeNewerVersion, "unknown store version 7"}),
    [](const testing::TestParamInfo<CorruptCase>& p) { return std::string(p.param.name); });

// A journal left beside a bad file must never be replayed into the new store.
TEST(PrefStoreCorruptionLeftovers, JournalFilesDoNotStayBesideTheNewStore) {
  test::TempDir dir;
  std::string path = dir.File("prefs.db");
  MakeGarbage(path);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) WriteAll(path + suffix, std::string("stale") + suffix);
  auto store = PrefStore::Open(path);
  EXPECT_TRUE(fs::exists(path + ".corrupt-1"));
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    SCOPED_TRACE(suffix);
    // The new store may have journal files of its own, so the content is compared. A missing file
    // reads as empty and passes too.
    EXPECT_NE(ReadAll(path + suffix), std::string("stale") + suffix);
  }
  EXPECT_FALSE(fs::exists(path + ".corrupt-1-shm"));
  store->SetInt("k", 1);
  store.reset();
  store = PrefStore::Open(path);
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"k"});
}

// SQLite takes a zero-length file as an empty database, and 0 is the version a new database
// carries, so neither counts as corrupt.
TEST(PrefStoreCorruptionLeftovers, EmptyFilesAndEmptyDatabasesAreAdopted) {
  test::TempDir dir;
  for (const char* name : {"zero.db", "empty-sqlite.db"}) {
    SCOPED_TRACE(name);
    std::string path = dir.File(name);
    if (std::string(name) == "zero.db") {
      WriteAll(path, "");
    } else {
      Exec(path, "PRAGMA user_version = 0;");
    }
    Log::ClearRing();
    auto store = PrefStore::Open(path);
    EXPECT_FALSE(Log::Contains("not a valid preference store"));
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    store->SetString("s", "ok");
    EXPECT_EQ(store->GetString("s"), "ok");
  }
}


// One damaged page costs only the rows on it: everything still readable moves to the new store.
TEST(PrefStoreSalvage, OneGarbagePageLosesOnlyItsRows) {
  test::TempDir dir;
  std::string path = dir.File("prefs.db");
  constexpr int kKeys = 300;
  // Adding 1000 keeps the keys equally long, key1000 to key1299, so their text order is also their
  // number order.
  auto key = [](int i) { return "key" + std::to_string(1000 + i); };
  {
    auto store = PrefStore::Open(path);
    for (int i = 0; i < kKeys; ++i) {
      switch (i % 3) {
        case 0: store->SetInt(key(i), i); break;
        case 1: store->SetFloat(key(i), static_cast<float>(i) + 0.25f); break;
        default: store->SetString(key(i), std::string(400, static_cast<char>('a' + i % 26))); break;
      }
    }
  }  // closing checkpoints every row into the file
  const size_t kPage = 4096;
  ASSERT_GT(fs::file_size(path), 8 * kPage) << "the fixture must span many pages";
  std::string bytes = ReadAll(path);
  // Overwrites bytes 20480 to 24575, the sixth page. The first page, with the header and the root
  // of the schema, stays intact.
  for (size_t i = 0; i < kPage; ++i) bytes[5 * kPage + i] = static_cast<char>((i * 7919 + 13) & 0xff);
  WriteAll(path, bytes);

  Log::ClearRing();
  auto store = PrefStore::Open(path);
  EXPECT_EQ(ReadAll(path + ".corrupt-1"), bytes) << "the damaged file is set aside untouched";
  EXPECT_TRUE(store->isPersistent());
  // Counts the keys that survived. A lost key is allowed, but one that is present must hold its
  // exact value.
  auto check = [&](const PrefStore& s) {
    int kept = 0;
    for (int i = 0; i < kKeys; ++i) {
      if (!s.HasKey(key(i))) continue;
      ++kept;
      switch (i % 3) {
        case 0: EXPECT_EQ(s.GetInt(key(i), -1), i) << key(i); break;
        case 1: EXPECT_EQ(s.GetFloat(key(i), -1), static_cast<float>(i) + 0.25f) << key(i); break;
        default: EXPECT_EQ(s.GetString(key(i)), std::string(400, static_cast<char>('a' + i % 26))) << key(i); break;
      }
    }
    return kept;
  };
  int kept = check(*store);
  EXPECT_LT(kept, kKeys) << "the fixture must hit a page of rows";
  // Every third value is 400 bytes long, so a 4096-byte page has room for about ten of those and
  // some 30 rows in all. A floor of 260 out of 300 leaves room for one lost page.
  EXPECT_GE(kept, kKeys - 40) << "more than one page of rows was lost";
  EXPECT_TRUE(Log::Contains("moved to " + path + ".corrupt-1; " + std::to_string(kept) + " values salvaged"))
      << testing::PrintToString(Log::Recent(3));
  store.reset();
  EXPECT_EQ(check(*PrefStore::Open(path)), kept) << "the salvaged rows are saved in the new file";
}

}  // namespace
}  // namespace vigil
