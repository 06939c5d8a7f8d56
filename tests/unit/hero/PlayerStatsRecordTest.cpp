// The hero's record in memory: read from the store once, read again only when the store changed
// under it, written through at every change, and raising its change events.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "game/hero/PlayerStats.h"
#include "platform/prefs/Prefs.h"
#include "support/TestEngine.h"
#include "unit/prefs/FaultVfs.h"
#include "unit/prefs/TempDir.h"

namespace vigil {
namespace {

using Stat = PlayerStats::Stat;

// An in-memory store that counts what is asked of it.
class CountingStore final : public PrefStore {
 public:
  // Mutable, because the const getters count themselves here.
  mutable int reads = 0;
  int writes = 0;

  int GetInt(std::string_view k, int d) const override {
    ++reads;
    return _in->GetInt(k, d);
  }
  float GetFloat(std::string_view k, float d) const override {
    ++reads;
    return _in->GetFloat(k, d);
  }
  std::string GetString(std::string_view k, const std::string& d) const override {
    ++reads;
    return _in->GetString(k, d);
  }
  bool HasKey(std::string_view k) const override {
    ++reads;
    return _in->HasKey(k);
  }
  ValueType TypeOf(std::string_view k) const override {
    // Asking for the type, or whether a key exists, counts as a read too, so a record that kept
    // checking the store in either way would be noticed.
    ++reads;
    return _in->TypeOf(k);
  }
  bool SetInt(std::string_view k, int v) override {
    Changed();
    return _in->SetInt(k, v);
  }
  bool SetFloat(std::string_view k, float v) override {
    Changed();
    return _in->SetFloat(k, v);
  }
  bool SetString(std::string_view k, std::string_view v) override {
    Changed();
    return _in->SetString(k, v);
  }
  bool DeleteKey(std::string_view k) override {
    Changed();
    return _in->DeleteKey(k);
  }
  bool DeleteAll() override {
    // One call is one write, however many keys it removes.
    Changed();
    return _in->DeleteAll();
  }
  bool Save() override { return _in->Save(); }
  void Checkpoint() override { _in->Checkpoint(); }
  std::vector<std::string> Keys() const override { return _in->Keys(); }
  const std::string& path() const override { return _in->path(); }
  bool isPersistent() const override { return false; }
  bool cannotSave() const override { return false; }
  // Batches pass straight through, and each setter inside one still counts: a level-up shows as
  // three writes.
  void BeginBatch() override { _in->BeginBatch(); }
  bool CommitBatch() override { return _in->CommitBatch(); }

 private:
  void Changed() {
    // Counts attempts, before the inner store has answered. The change is noted on this object
    // because it is the one Prefs holds, not the inner store.
    ++writes;
    NoteChange();
  }
  std::unique_ptr<PrefStore> _in = PrefStore::OpenInMemory();
};

// Sets `store` for the scope.
struct StoreScope {
  // Prefs does not own the store. Declare the scope after the store, so that it ends first and
  // Prefs never points at a destroyed one. At the end it sets null, not the store that was set
  // before.
  explicit StoreScope(PrefStore* store) { Prefs::SetStore(store); }
  ~StoreScope() { Prefs::SetStore(nullptr); }
};

// Writes down the record's events while it lives.
struct EventLog {
  std::vector<std::string> events;
  EventLog() {
    // Subscribes its own address, so the log must stay where it was built, and its destructor must
    // unsubscribe before that address goes away.
    PlayerStats::Changed.Subscribe(this, &EventLog::OnChanged);
    PlayerStats::LevelGained.Subscribe(this, &EventLog::OnLevel);
  }
  ~EventLog() {
    PlayerStats::Changed.Unsubscribe(this, &EventLog::OnChanged);
    PlayerStats::LevelGained.Unsubscribe(this, &EventLog::OnLevel);
  }
  void OnChanged(Stat stat) { events.emplace_back(PlayerStats::Info(stat).key); }
  void OnLevel(int level) {
    // Told after the level-up is in the store.
    events.push_back("level " + std::to_string(level) + ", stored " +
                     std::to_string(Prefs::GetInt("Level", -1)));
  }
};

void ReadEveryStat() {
  for (const PlayerStats::StatInfo& info : PlayerStats::Table) PlayerStats::Value(info.stat);
  // Hidden objects are not in the table of stats and need a read of their own.
  PlayerStats::IsHidObjCollected(3);
}

TEST(PlayerStatsRecord, IsReadOnceAndAgainOnlyWhenTheStoreChangedUnderIt) {
  CountingStore store;
  store.SetInt("Money", 40);
  // The seeding write above went directly to the store; from here on only the record's writes are
  // counted.
  store.writes = 0;
  StoreScope scope(&store);
  ReadEveryStat();
  const int afterLoad = store.reads;
  EXPECT_GT(afterLoad, 0);
  for (int i = 0; i < 50; ++i) ReadEveryStat();
  EXPECT_EQ(store.reads, afterLoad) << "reads come from memory";

  PlayerStats::SetMoney(41);
  PlayerStats::OnHidObjCollected(3);
  // One write for the money and one for the hidden object.
  EXPECT_EQ(store.writes, 2);
  EXPECT_EQ(store.GetInt("Money", -1), 41) << "written through at once";
  // Taken after the check above, whose GetInt() on the store counts as a read itself.
  const int afterWrites = store.reads;
  ReadEveryStat();
  EXPECT_EQ(store.reads, afterWrites) << "its own writes leave the record valid";
  EXPECT_EQ(PlayerStats::Money(), 41);
  EXPECT_TRUE(PlayerStats::IsHidObjCollected(3));

  // Changes that did not come through the record are seen.
  store.SetInt("Money", 7);
  EXPECT_EQ(PlayerStats::Money(), 7);
  store.DeleteAll();
  EXPECT_EQ(PlayerStats::Money(), 0);
  EXPECT_FALSE(PlayerStats::IsHidObjCollected(3));
}

TEST(PlayerStatsRecord, FollowsTheStoreThatIsSet) {
  auto first = PrefStore::OpenInMemory();
  auto second = PrefStore::OpenInMemory();
  first->SetInt("Level", 4);
  second->SetInt("Level", 9);
  Prefs::SetStore(first.get());
  EXPECT_EQ(PlayerStats::Level(), 4);
  Prefs::SetStore(second.get());
  EXPECT_EQ(PlayerStats::Level(), 9);
  // Returning to a store seen before must bring its values back, not keep those of the second.
  Prefs::SetStore(first.get());
  EXPECT_EQ(PlayerStats::Level(), 4);
  // A fresh store, even one made where the last one lay, is a fresh install.
  Prefs::SetStore(nullptr);
  // Prefs has let go of the store by now, so destroying it leaves no dangling pointer behind. The
  // new one may get the same address, so comparing pointers alone would not tell them apart.
  first.reset();
  first = PrefStore::OpenInMemory();
  Prefs::SetStore(first.get());
  EXPECT_EQ(PlayerStats::Level(), 1);
  // Must come before the local stores are destroyed at the end of the test.
  Prefs::SetStore(nullptr);
}

// A setter raises Changed when what the store holds changes, and writes nothing when the store
// already holds the value (the clamped one included).
TEST(PlayerStatsRecord, ASetterRaisesChangedOnlyWhenTheStoreChanges) {
  CountingStore store;
  StoreScope scope(&store);
  // Declared last and so destroyed first, while the store is still set.
  EventLog log;
  struct Case {
    const char* what;
    std::function<void()> set;
    int writes;
    std::vector<std::string> events;
  };
  // The cases run in order on one store and build on each other: "again" needs the value the case
  // before it left, and 130 is a repeat only because it is clamped to the 120 already held. In the
  // last case 300 passes the threshold of 250, so Exp keeps 50, the threshold grows to 425 and the
  // level becomes 2; the level event follows the three stat events.
  const Case cases[] = {
      {"a default written the first time", [] { PlayerStats::SetStatus(50); }, 1, {"Status"}},
      {"the same again", [] { PlayerStats::SetStatus(50); }, 0, {}},
      {"a new value", [] { PlayerStats::SetStatus(120); }, 1, {"Status"}},
      {"clamped to the value held", [] { PlayerStats::SetStatus(130); }, 0, {}},
      {"the flag", [] { PlayerStats::SetShowArmorBonus(true); }, 1, {"ShowArmorBonus"}},
      {"the flag again", [] { PlayerStats::SetShowArmorBonus(true); }, 0, {}},
      {"a float", [] { PlayerStats::SetExp(12.5f); }, 1, {"Exp"}},
      {"a hidden object (no stat)", [] { PlayerStats::OnHidObjCollected(2); }, 1, {}},
      {"the hidden object again", [] { PlayerStats::OnHidObjCollected(2); }, 0, {}},
      {"a level-up",
       [] { PlayerStats::SetExp(300); },
       3,
       {"Exp", "ExpToNextLevel", "Level", "level 2, stored 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = store.writes;
    log.events.clear();
    c.set();
    EXPECT_EQ(store.writes - before, c.writes);
    EXPECT_EQ(log.events, c.events);
  }
}

// A stored value a read refuses (another type, an integer an int cannot hold) reads as the
// default, and writing the default must still replace it.
TEST(PlayerStatsRecord, WritingTheDefaultReplacesAStoredValueThatReadsAsTheDefault) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  { PrefStore::Open(path)->SetInt("seed", 1); }
  // The short-lived store above has created the table and closed the file, so plain SQL can now
  // insert rows that no setter would write.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // 3000000000 and 4000000001 exceed the largest int, 2147483647; 'one' is text where a number
  // belongs, and 7 is an integer where a float is expected.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES('Money', 3000000000), ('Level', 'one'),"
                         "('Exp', 7), ('HiddenObject5', 4000000001);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto store = PrefStore::Open(path);
  StoreScope scope(store.get());
  EXPECT_EQ(PlayerStats::Money(), 0);
  EXPECT_EQ(PlayerStats::Level(), 1);
  EXPECT_FLOAT_EQ(PlayerStats::Exp(), 0);
  EXPECT_FALSE(PlayerStats::IsHidObjCollected(5));
  // Each of these writes what the record already reads. A setter comparing only with the value in
  // memory would skip them and leave the bad rows in place.
  PlayerStats::SetMoney(0);
  PlayerStats::SetLevel(1);
  PlayerStats::SetExp(0);
  PlayerStats::OnHidObjCollected(5);
  EXPECT_EQ(store->TypeOf("Money"), PrefStore::ValueType::Int);
  // The fallback of -1 tells a real stored 0 from a value that is still refused.
  EXPECT_EQ(store->GetInt("Money", -1), 0);
  EXPECT_EQ(store->GetInt("Level", -1), 1);
  EXPECT_EQ(store->TypeOf("Exp"), PrefStore::ValueType::Float);
  EXPECT_EQ(store->GetInt("HiddenObject5", -1), 1);
}

// While the disk refuses, a setter repeating the value held is no no-op: it retries, and says
// whether the change is saved.
TEST(PlayerStatsRecord, RepeatingAValueTheDiskRefusedRetriesIt) {
  // SQLite chooses its file layer when a database is opened, so the faulty one has to be in place
  // before the store is.
  test::fault_vfs::Install();
  test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  auto store = PrefStore::Open(path);
  Prefs::SetStore(store.get());
  {
    test::FaultScope full(test::Fault::DiskFull);
    EXPECT_FALSE(PlayerStats::SetMoney(55));
    // Memory already holds 55, yet the call must not pass for a repeat that needs no work: false
    // still means that the value is not on disk.
    EXPECT_FALSE(PlayerStats::SetMoney(55)) << "still not saved";
  }
  // The fault ended with its scope, so the same value now goes through and clears the store's
  // failed mark.
  EXPECT_TRUE(PlayerStats::SetMoney(55));
  EXPECT_FALSE(Prefs::CannotSave());
  // Detached first, because the assignment below destroys the old store. The new one reads the
  // file afresh, so the 55 checked next comes from disk and not from memory.
  Prefs::SetStore(nullptr);
  store = PrefStore::Open(path);
  Prefs::SetStore(store.get());
  EXPECT_EQ(PlayerStats::Money(), 55);
  Prefs::SetStore(nullptr);
}

// The state dump lists every stat of the table under its key, with its type.
TEST(PlayerStatsRecord, TheDumpListsTheTable) {
  auto store = PrefStore::OpenInMemory();
  StoreScope scope(store.get());
  test::TestEngine engine;
  PlayerStats::SetExp(12.5f);
  PlayerStats::SetShowArmorBonus(true);
  nlohmann::json dump;
  AddGameState(engine, dump, "stats");
  const nlohmann::json& stats = dump["stats"];
  // The size together with the lookup of each key below means that the dump has every stat and
  // nothing more.
  EXPECT_EQ(stats.size(), PlayerStats::StatCount);
  for (const PlayerStats::StatInfo& info : PlayerStats::Table) {
    SCOPED_TRACE(info.key);
    ASSERT_TRUE(stats.contains(info.key));
    // The JSON type counts as well as the value: a float stat that holds a whole number, such as
    // the default threshold of 250, must still be written as a float.
    switch (info.kind) {
      case PlayerStats::StatInfo::Kind::Int:
        EXPECT_TRUE(stats[info.key].is_number_integer());
        EXPECT_EQ(stats[info.key].get<int>(), PlayerStats::Value(info.stat));
        break;
      case PlayerStats::StatInfo::Kind::Float:
        EXPECT_TRUE(stats[info.key].is_number_float());
        EXPECT_FLOAT_EQ(stats[info.key].get<float>(), PlayerStats::Value(info.stat));
        break;
      case PlayerStats::StatInfo::Kind::Flag:
        // Only the type is checked here; the value of the flag set above is checked after the
        // loop.
        EXPECT_TRUE(stats[info.key].is_boolean());
        break;
    }
  }
  EXPECT_FLOAT_EQ(stats["Exp"].get<float>(), 12.5f);
  EXPECT_EQ(stats["ShowArmorBonus"], true);
  // Never set in this test, so the dump shows the default and not only what was stored.
  EXPECT_EQ(stats["Level"], 1);
}

}  // namespace
}  // namespace vigil
