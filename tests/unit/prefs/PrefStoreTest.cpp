/*
 * Checks the PrefStore contract on a memory store and a file store with the same test bodies, then
 * behaviour that only a file has: reopening, refused stored values, folder creation and
 * checkpoints. The parameterised fixture opens a new store for each test, so no values carry over.
 * File tests close a store before reading its file through another connection, and they judge a
 * checkpoint by the size of the "-wal" file beside the database. The Prefs facade works on a store
 * set from outside, which has to be unset before that store is destroyed.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "support/TestEngine.h"
#include "unit/prefs/TempDir.h"

namespace vigil {
namespace {

namespace fs = std::filesystem;

// The same contract holds for a memory store and a file store.
enum class Kind { Memory, File };

// Every TEST_P below runs once per Kind, so a body may use only what both kinds promise.
class PrefStoreContract : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    store = GetParam() == Kind::Memory ? PrefStore::OpenInMemory() : PrefStore::Open(dir.File("prefs.db"));
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can use the
    // store without a null check.
    ASSERT_TRUE(store);
  }
  // Members are destroyed in reverse order, so the store closes its file before the directory
  // object goes. Keep dir first.
  test::TempDir dir;
  std::unique_ptr<PrefStore> store;
};

TEST_P(PrefStoreContract, EachTypeRoundTrips) {
  // The limits show that the full int range survives. The default 42 is not in the list, so a lost
  // value cannot pass as a stored one.
  const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  for (int v : ints) {
    store->SetInt("i", v);
    EXPECT_EQ(store->GetInt("i", 42), v);
  }
  // Compared exactly, so a float must not lose bits on its way through the store. The whole number
  // 3.f must still come back as a float.
  const float floats[] = {0.f, -0.5f, 0.1f, 3.f, 1e-30f, 3.4e38f, std::numeric_limits<float>::infinity()};
  for (float v : floats) {
    store->SetFloat("f", v);
    EXPECT_EQ(store->GetFloat("f", 42.f), v);
  }
  // The length argument keeps the zero byte inside "a\0b"; without it the string would end after
  // "a". The empty string must come back as a value, not as the default.
  const std::string strings[] = {"", "hello", "Привет, мир", std::string("a\0b", 3), std::string(5000, 'x')};
  for (const std::string& v : strings) {
    store->SetString("s", v);
    EXPECT_EQ(store->GetString("s", "default"), v);
  }
}

TEST_P(PrefStoreContract, AbsentKeysGiveTheDefault) {
  EXPECT_EQ(store->GetInt("missing"), 0);
  EXPECT_EQ(store->GetInt("missing", 7), 7);
  EXPECT_EQ(store->GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store->GetString("missing", "dflt"), "dflt");
  EXPECT_FALSE(store->HasKey("missing"));
}

// All three keys hold a form of 5, so any silent conversion would show: GetInt on "float" must
// give -1, not 5.
TEST_P(PrefStoreContract, ReadingAnotherTypeGivesTheDefault) {
  store->SetInt("int", 5);
  store->SetFloat("float", 5.f);
  store->SetString("string", "5");
  struct Case {
    const char* key;
    bool asInt, asFloat, asString;
  };
  const Case cases[] = {{"int", true, false, false}, {"float", false, true, false}, {"string", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(store->HasKey(c.key));
    EXPECT_EQ(store->GetInt(c.key, -1), c.asInt ? 5 : -1);
    EXPECT_EQ(store->GetFloat(c.key, -1.f), c.asFloat ? 5.f : -1.f);
    EXPECT_EQ(store->GetString(c.key, "d"), c.asString ? "5" : "d");
  }
}

TEST_P(PrefStoreContract, AWriteOfAnotherTypeReplacesTheValue) {
  store->SetInt("k", 3);
  store->SetString("k", "three");
  EXPECT_EQ(store->GetInt("k", -1), -1);
  EXPECT_EQ(store->GetString("k"), "three");
  // One entry means the second write replaced the row and did not add one of another type beside
  // it.
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"k"});
}

TEST_P(PrefStoreContract, DeleteKeyAndDeleteAll) {
  store->SetInt("b", 1);
  store->SetFloat("a", 1);
  store->SetString("c", "1");
  // Written as b, a, c and listed as a, b, c: Keys gives sorted order, not the order of writing.
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "b", "c"}));
  store->DeleteKey("b");
  // Deleting an absent key must leave the other keys as they are.
  store->DeleteKey("never-there");
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_EQ(store->GetInt("b", 9), 9);
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "c"}));
  store->DeleteAll();
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_FALSE(store->HasKey("a"));
}

// SQLite turns a bound NaN into NULL, so it could not be read back as a float. The refused write
// must also leave the earlier 1.5 in place.
TEST_P(PrefStoreContract, NaNIsRefusedAndLogged) {
  store->SetFloat("f", 1.5f);
  Log::ClearRing();
  store->SetFloat("f", std::nanf(""));
  EXPECT_TRUE(Log::Contains("NaN is not a storable float"));
  EXPECT_EQ(store->GetFloat("f"), 1.5f);
}

// What a reader keeping values in memory relies on: every change moves the revision, a read
// never does, and no two stores share a serial.
TEST_P(PrefStoreContract, EveryChangeMovesTheRevisionAndNoReadDoes) {
  // One row per operation; changes says whether the revision must differ afterwards.
  struct Case {
    const char* what;
    std::function<void()> op;
    bool changes;
  };
  // The rows share one store and run from top to bottom, so order matters: DeleteKey finds the "s"
  // that SetString wrote just before it.
  const Case cases[] = {
      {"SetInt", [&] { store->SetInt("i", 1); }, true},
      {"SetInt, the same value", [&] { store->SetInt("i", 1); }, true},
      {"SetFloat", [&] { store->SetFloat("f", 2.5f); }, true},
      {"SetString", [&] { store->SetString("s", "x"); }, true},
      {"DeleteKey", [&] { store->DeleteKey("s"); }, true},
      {"a write inside a batch", [&] { PrefBatch b(*store); store->SetInt("j", 3); }, true},
      {"DeleteAll", [&] { store->DeleteAll(); }, true},
      {"reads",
       [&] {
         (void)store->GetInt("i");
         (void)store->GetFloat("f");
         (void)store->GetString("s");
         (void)store->HasKey("s");
         (void)store->Keys();
       },
       false},
      {"TypeOf", [&] { store->TypeOf("i"); }, false},
      {"Save", [&] { store->Save(); }, false},
      {"a refused NaN", [&] { store->SetFloat("f", std::nanf("")); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t before = store->revision();
    c.op();
    // Only a difference is required, not a step of one, so an operation may move the revision
    // several times. Rewriting an equal value counts as a change too.
    EXPECT_EQ(store->revision() != before, c.changes);
  }
  auto other = PrefStore::OpenInMemory();
  EXPECT_NE(other->serial(), store->serial());
  // No store may use serial 0, which leaves that value free for a reader that has not seen a store
  // yet.
  EXPECT_NE(other->serial(), 0u);
}

TEST_P(PrefStoreContract, PrefsFacadeReachesTheStoreSet) {
  // The facade gets a plain pointer and the fixture keeps ownership. The pointer is cleared at the
  // end, or it would outlive the store and reach into later tests.
  Prefs::SetStore(store.get());
  ASSERT_TRUE(Prefs::HasStore());
  Prefs::SetInt("level", 3);
  Prefs::SetString("name", "Vigil");
  Prefs::Save();
  EXPECT_EQ(store->GetInt("level"), 3);
  EXPECT_EQ(Prefs::GetString("name"), "Vigil");
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("level"));
  Prefs::SetStore(nullptr);
  EXPECT_FALSE(Prefs::HasStore());
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreContract, testing::Values(Kind::Memory, Kind::File),
                         [](const testing::TestParamInfo<Kind>& p) { return p.param == Kind::Memory ? "Memory" : "File"; });

// ---------------------------------------------------------------- file stores

uintmax_t SizeOr0(const std::string& path) {
  std::error_code ec;
  uintmax_t s = fs::file_size(path, ec);
  return ec ? 0 : s;
}

TEST(PrefStoreFile, ReopeningKeepsEveryValue) {
  test::TempDir dir;
  std::string path = dir.File("prefs.db");
  {
    // The inner scope closes this store, so the values read below come from the file and not from
    // this object.
    auto store = PrefStore::Open(path);
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->path(), path);
    store->SetInt("coins", 120);
    store->SetFloat("volume", 0.25f);
    store->SetString("lang", "ru");
  }
  auto store = PrefStore::Open(path);
  EXPECT_EQ(store->GetInt("coins"), 120);
  EXPECT_EQ(store->GetFloat("volume"), 0.25f);
  EXPECT_EQ(store->GetString("lang"), "ru");
}

// A stored value that a read must refuse (another type, or an integer an int cannot hold) reads
// as the default and is said once, with the value quoted and cut short.
TEST(PrefStoreFile, ARefusedStoredValueIsLoggedOnce) {
  test::TempDir dir;
  // Creates the prefs table and closes again, so the raw connection below can insert rows that the
  // setters would not write.
  const std::string path = dir.File("prefs.db");
  { PrefStore::Open(path)->SetInt("seed", 1); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // 3000000000 is above the int maximum of 2147483647, 'Exp' is an integer where a float is asked
  // for, and 'Name' is text of 100000 bytes.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES('Money', 'lots'), ('EnemiesKilled', 3000000000),"
                         "('Exp', 7), ('Name', zeroblob(0) || printf('%.*c', 100000, 'x'));",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto store = PrefStore::Open(path);
  // Each read returns true when it got the default; line is the part of the log message it must
  // leave.
  struct Case {
    std::function<bool()> readsDefault;
    const char* line;
  };
  const Case cases[] = {
      {[&] { return store->GetInt("Money", -1) == -1; },
       "stored preference 'Money' holds 'lots', not an int"},
      {[&] { return store->GetInt("EnemiesKilled", -1) == -1; },
       "'EnemiesKilled' holds 3000000000, not an int"},
      {[&] { return store->GetFloat("Exp", -1) == -1; }, "'Exp' holds 7, not a float"},
      {[&] { return store->GetInt("Name", -1) == -1; },
       "'Name' holds 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' (100000 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Log::ClearRing();
    EXPECT_TRUE(c.readsDefault());
    // The second read must give the default again but add no line, which the count of one below
    // confirms.
    EXPECT_TRUE(c.readsDefault());
    auto lines = Log::Recent(10);
    // Has to be fatal, because the next checks index lines[0].
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    // The 100000-byte value must be cut for the log, not written out in full.
    EXPECT_LT(lines[0].size(), 200u);
  }
  Log::ClearRing();
  EXPECT_EQ(store->TypeOf("Money"), PrefStore::ValueType::Text);
  EXPECT_EQ(store->TypeOf("absent"), PrefStore::ValueType::Absent);
  EXPECT_TRUE(Log::Recent(10).empty()) << "asking for the type logs nothing";
}

TEST(PrefStoreFile, MissingFoldersAreCreated) {
  test::TempDir dir;
  // Neither "a" nor "a/b" exists yet, so the open has to make both levels.
  std::string path = dir.File("a/b/prefs.db");
  auto store = PrefStore::Open(path);
  EXPECT_TRUE(store->isPersistent());
  store->SetInt("x", 1);
  EXPECT_TRUE(fs::exists(path));
}

TEST(PrefStoreFile, CheckpointEmptiesTheLogIntoTheFile) {
  test::TempDir dir;
  std::string path = dir.File("prefs.db");
  auto store = PrefStore::Open(path);
  for (int i = 0; i < 20; ++i) store->SetInt("k" + std::to_string(i), i);
  // Shows that the writes are still in the write-ahead log; without this the check for an empty
  // log could pass with nothing done.
  EXPECT_GT(SizeOr0(path + "-wal"), 0u);
  store->Checkpoint();
  EXPECT_EQ(SizeOr0(path + "-wal"), 0u);
  // With the log emptied, the value has to be readable from the main file.
  EXPECT_EQ(store->GetInt("k19"), 19);
}

TEST(PrefStoreFile, PauseNoticeCheckpointsWhileAttached) {
  test::TempDir dir;
  std::string path = dir.File("prefs.db");
  auto store = PrefStore::Open(path);
  test::TestEngine engine;
  AttachCheckpointOnPause(engine, *store);
  // Puts something in the log, so that the two notices can be told apart by its size.
  store->SetInt("a", 1);
  engine.NotifyApplicationPause(false);  // resuming does not checkpoint
  EXPECT_GT(SizeOr0(path + "-wal"), 0u);
  engine.NotifyApplicationPause(true);
  EXPECT_EQ(SizeOr0(path + "-wal"), 0u);

  // Detaching must take the handler off the engine's list, so that a later pause cannot reach a
  // store that is gone.
  DetachCheckpointOnPause(engine, *store);
  EXPECT_TRUE(engine.applicationPause.empty());
}

}  // namespace
}  // namespace vigil
