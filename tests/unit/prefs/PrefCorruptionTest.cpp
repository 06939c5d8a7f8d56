/*
 * Builds preference files that are garbage, foreign, too new, empty or partly damaged, opens them
 * with PrefStore and checks what is kept, what is moved aside and what is logged. The helpers make
 * a fixture through PrefStore, through raw SQLite or byte by byte, and damage is applied only
 * after the store that wrote the rows has closed, since until then rows may still sit in the
 * write-ahead log. Tests that judge log lines clear the ring just before the open in question.
 * Most results are checked a second time through a fresh open, so that values held only in memory
 * cannot pass.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "unit/prefs/KillWriter.h"
#include "unit/prefs/TempDir.h"

namespace vigil {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparison. A missing file reads as an empty string, which
// the journal test below counts as "no stale content".
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before a
// caller opens the same path with SQLite.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on its own connection, past PrefStore's checks. ASSERT macros return from the function
// they stand in, so this helper has to return void.
void Exec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The pattern is the same on every run. It starts 13, 252, 235, so the file cannot begin with
// SQLite's header text and is rejected as a non-database.
void MakeGarbage(const std::string& path) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) & 0xff));
  WriteAll(path, bytes);
}

// A well-formed SQLite file whose only table is not the store's, so it can be told apart only by
// its schema.
void MakeForeign(const std::string& path) {
  Exec(path, "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
}

// The temporary store closes at the end of its statement, before the second connection stamps the
// version. Apart from that number the file is a valid store.
void MakeNewerVersion(const std::string& path) {
  { PrefStore::Open(path)->SetInt("x", 1); }
  Exec(path, "PRAGMA user_version = 7;");
}

struct CorruptCase {
  const char* name;
  std::function<void(const std::string&)> make;
  const char* reason;  // as it appears in the log line
};

class PrefStoreCorruption : public testing::TestWithParam<CorruptCase> {};

// The second round runs while the first ".corrupt-1" still exists, so the store has to pick
// ".corrupt-2" and leave the earlier file alone.
TEST_P(PrefStoreCorruption, SetAsideTwiceThenStartsFromDefaults) {
  const CorruptCase& c = GetParam();
  test::TempDir dir;
  std::string path = dir.File("prefs.db");
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE("round " + std::to_string(n));
    c.make(path);
    // Taken before the open, because afterwards nothing but the moved copy holds these bytes.
    std::string bad = ReadAll(path);
    std::string aside = path + ".corrupt-" + std::to_string(n);
    // NewerVersion opens a store while making its fixture, so clearing comes after make and leaves
    // only the lines of the open below.
    Log::ClearRing();
    auto store = PrefStore::Open(path);
    EXPECT_TRUE(Log::Contains("error: " + path + " is not a valid preference store (" + c.reason + "); moved to " +
                              aside + "; starting from defaults"))
        << testing::PrintToString(Log::Recent(3));
    EXPECT_EQ(ReadAll(aside), bad) << "the bad file must be moved untouched";
    EXPECT_TRUE(store->isPersistent());
    EXPECT_TRUE(store->Keys().empty());
    store->SetInt("fresh", n);
    // Closes the connection so that the next line reads the value from disk.
    store.reset();
    EXPECT_EQ(PrefStore::Open(path)->GetInt("fresh"), n);
    // The next round must build its file from nothing. Otherwise MakeForeign, for example, would
    // add its table to the good store left here.
    fs::remove(path);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrefStoreCorruption,
    testing::Values(CorruptCase{"Garbage", MakeGarbage, "file is not a database"},
                    CorruptCase{"ForeignSchema", MakeForeign, "foreign schema"},
                    CorruptCase{"NewerVersion", MakeNewerVersion, "unknown store version 7"}),
    [](const testing::TestParamInfo<CorruptCase>& p) { return std::string(p.param.name); });

// A journal left beside a bad file must never be replayed into the new store.
TEST(PrefStoreCorruptionLeftovers, JournalFilesDoNotStayBesideTheNewStore) {
  test::TempDir dir;
  std::string path = dir.File("prefs.db");
  MakeGarbage(path);
  // Each file holds its own marker, such as "stale-wal", so leftover content can be recognised
  // after the open.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) WriteAll(path + suffix, std::string("stale") + suffix);
  auto store = PrefStore::Open(path);
  EXPECT_TRUE(fs::exists(path + ".corrupt-1"));
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    SCOPED_TRACE(suffix);
    // Content is compared, not existence, because the new store may have made a -wal or -shm of
    // its own under the same name.
    EXPECT_NE(ReadAll(path + suffix), std::string("stale") + suffix);
  }
  EXPECT_FALSE(fs::exists(path + ".corrupt-1-shm"));
  store->SetInt("k", 1);
  store.reset();
  store = PrefStore::Open(path);
  // A single key proves that nothing from the old files entered the new store, even after a close
  // and reopen.
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"k"});
}

// SQLite treats a zero-length file as an empty database. Both files hold no foreign data, so they
// are used in place, with no copy set aside and no error logged.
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
  // Numbers run from key1000 to key1299, so all keys have the same length.
  auto key = [](int i) { return "key" + std::to_string(1000 + i); };
  {
    auto store = PrefStore::Open(path);
    for (int i = 0; i < kKeys; ++i) {
      switch (i % 3) {
        case 0: store->SetInt(key(i), i); break;
        // Adding a quarter is exact in a float for these values (4 gives 4.25), so the check can
        // compare with plain equality.
        case 1: store->SetFloat(key(i), static_cast<float>(i) + 0.25f); break;
        default: store->SetString(key(i), std::string(400, static_cast<char>('a' + i % 26))); break;
      }
    }
  }  // closing checkpoints every row into the file
  const size_t kPage = 4096;
  // Also keeps the overwrite inside the buffer: it ends at byte 24575, and the file must be larger
  // than 32768.
  ASSERT_GT(fs::file_size(path), 8 * kPage) << "the fixture must span many pages";
  std::string bytes = ReadAll(path);
  // Offset 5 * 4096 is the sixth page, since SQLite's pages start at offset 0. The header page and
  // its neighbours stay intact.
  for (size_t i = 0; i < kPage; ++i) bytes[5 * kPage + i] = static_cast<char>((i * 7919 + 13) & 0xff);
  WriteAll(path, bytes);

  Log::ClearRing();
  auto store = PrefStore::Open(path);
  EXPECT_EQ(ReadAll(path + ".corrupt-1"), bytes) << "the damaged file is set aside untouched";
  EXPECT_TRUE(store->isPersistent());
  // A missing key is only left out of the count, but a key that is present must hold its exact
  // value, so a wrongly salvaged row fails the test.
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
  // With 300 keys, at least 260 must survive.
  EXPECT_GE(kept, kKeys - 40) << "more than one page of rows was lost";
  EXPECT_TRUE(Log::Contains("moved to " + path + ".corrupt-1; " + std::to_string(kept) + " values salvaged"))
      << testing::PrintToString(Log::Recent(3));
  store.reset();
  EXPECT_EQ(check(*PrefStore::Open(path)), kept) << "the salvaged rows are saved in the new file";
}

// A store of 2,504 rows over about 130 pages, as a long game leaves it.
constexpr int kManyKeys = 2504;
std::string ManyKey(int i) { return "HiddenObject" + std::to_string(100000 + i); }
// Odd indexes hold ints and even ones 150-character strings. The batch is declared after the
// store, so it is destroyed first, while the store is still open.
void MakeMany(const std::string& path) {
  auto store = PrefStore::Open(path);
  PrefBatch b(*store);
  for (int i = 0; i < kManyKeys; ++i) {
    if (i % 2) {
      store->SetInt(ManyKey(i), i);
    } else {
      store->SetString(ManyKey(i), std::string(150, static_cast<char>('a' + i % 26)));
    }
  }
}
// Works like the check in the test above: lost rows lower the count, changed rows fail.
int CountMany(const PrefStore& s) {
  int kept = 0;
  for (int i = 0; i < kManyKeys; ++i) {
    if (!s.HasKey(ManyKey(i))) continue;
    ++kept;
    if (i % 2) {
      EXPECT_EQ(s.GetInt(ManyKey(i), -1), i) << ManyKey(i);
    } else {
      EXPECT_EQ(s.GetString(ManyKey(i)), std::string(150, static_cast<char>('a' + i % 26)))
          << ManyKey(i);
    }
  }
  return kept;
}
// Asks the schema table where the prefs b-tree starts. It gives 0 if there is no such row, which
// the caller's check for a page above 1 catches.
int RootPage(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'", -1, &s,
                     nullptr);
  int page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return page;
}

struct Damage {
  const char* name;
  void (*apply)(const std::string& path);
  int maxLost;  // rows that may go with the pages that are gone (an index root holds rows too)
};

void CutLastPage(const std::string& path) { fs::resize_file(path, fs::file_size(path) - 4096); }
// Pages are numbered from 1 as in SQLite, so page 30 starts at 29 * 4096 = 118784. The page must
// exist in the file, and no store may have it open.
void GarblePage(const std::string& path, int page) {
  std::string bytes = ReadAll(path);
  const size_t at = static_cast<size_t>(page - 1) * 4096;
  for (size_t i = 0; i < 4096; ++i) bytes[at + i] = static_cast<char>((i * 7919 + 13) & 0xff);
  WriteAll(path, bytes);
}
void GarbleRootPage(const std::string& path) { GarblePage(path, RootPage(path)); }

class PrefStoreSalvageDamage : public testing::TestWithParam<Damage> {};

// Rows are salvaged from every page that still reads, not only from those the b-tree reaches.
TEST_P(PrefStoreSalvageDamage, KeepsTheRowsOfEveryPageThatReads) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  MakeMany(path);
  ASSERT_GT(fs::file_size(path), 60u * 4096);
  // Page 1 carries the file header and the schema; garbling it would test an unrecognisable file,
  // not a lost root.
  ASSERT_GT(RootPage(path), 1);
  GetParam().apply(path);
  Log::ClearRing();
  int kept = CountMany(*PrefStore::Open(path));
  // Of 2504 rows, at least 2444 must survive a missing last page and 2354 a damaged root.
  EXPECT_GE(kept, kManyKeys - GetParam().maxLost);
  EXPECT_TRUE(Log::Contains(std::to_string(kept) + " values salvaged"))
      << testing::PrintToString(Log::Recent(3));
  EXPECT_EQ(CountMany(*PrefStore::Open(path)), kept) << "the salvaged rows are in the new file";
  std::printf("%s: %d of %d rows salvaged\n", GetParam().name, kept, kManyKeys);
}

INSTANTIATE_TEST_SUITE_P(Damages, PrefStoreSalvageDamage,
                         testing::Values(Damage{"LastPageMissing", CutLastPage, 60},
                                         Damage{"RootPageDamaged", GarbleRootPage, 150}),
                         [](const testing::TestParamInfo<Damage>& p) {
                           return std::string(p.param.name);
                         });

// A start killed at a random moment of a salvage: the next start has every salvaged row, from
// the finished swap, by finishing it, or by salvaging again; never an empty store.
TEST(PrefStoreSalvage, AKillDuringSalvageLosesNothing) {
  test::TempDir dir;
  const std::string fixture = dir.File("fixture.db");
  MakeMany(fixture);
  GarblePage(fixture, 30);  // a leaf in the middle
  int expected = 0;
  {
    // An undisturbed salvage of a copy sets the count that each killed run must reach, and the
    // fixture itself stays damaged for the rounds.
    const std::string ref = dir.File("ref.db");
    fs::copy_file(fixture, ref);
    expected = CountMany(*PrefStore::Open(ref));
  }
  // Without this floor, a salvage that kept almost nothing would set a target that any later round
  // could meet.
  ASSERT_GT(expected, kManyKeys / 2);
  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  // The kill times are random, so a failure prints the seed needed to draw the same delays again.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  const std::string path = dir.File("prefs.db");
  for (int round = 0; round < 12; ++round) {
    for (const auto& e : fs::directory_iterator(dir.path())) {
      // The prefix match also removes journals and set-aside copies of the last round, while
      // fixture.db and ref.db stay.
      if (e.path().filename().string().rfind("prefs.db", 0) == 0) fs::remove(e.path());
    }
    fs::copy_file(fixture, path);
    const int micros = std::uniform_int_distribution<int>(0, 40000)(rng);
    // No reported writes are awaited, so the delay of 0 to 40 ms can fall inside the open itself.
    // If the open finishes first, _exit ends the process without destructors, so the store gets no
    // orderly close.
    test::KillWriterAfter(
        path, [](PrefStore&, int) { ::_exit(0); }, 0, micros);
    SCOPED_TRACE("killed after " + std::to_string(micros) + " us");
    EXPECT_EQ(CountMany(*PrefStore::Open(path)), expected);
  }
  std::printf("salvage kill test: %d of %d rows kept\n", expected, kManyKeys);
}

}  // namespace
}  // namespace vigil
