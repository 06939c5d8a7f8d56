// A disk that refuses writes (read-only or full) must cost no progress inside the session: the
// store is still read, refused values stay readable, the refusal is logged once and flagged, and
// saving is retried until the disk takes the values.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "unit/prefs/FaultVfs.h"
#include "unit/prefs/TempDir.h"

namespace vigil {
namespace {

namespace fs = std::filesystem;
using test::Fault;
using test::FaultScope;

size_t RefusalLines() {
  auto lines = Log::Recent(200);
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("progress cannot be saved") != std::string::npos;
  }));
}

class PrefRefusal : public testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    test::fault_vfs::Install();  // before any store opens, so every file goes through it
    path = dir.File("prefs.db");
    auto store = PrefStore::Open(path);
    store->SetInt("Level", 4);
    store->SetFloat("Exp", 12.5f);
    store->SetString("name", "kept");
    Log::ClearRing();
  }
  void ExpectSavedState(const PrefStore& s) {
    EXPECT_EQ(s.GetInt("Level"), 5);
    EXPECT_FLOAT_EQ(s.GetFloat("Exp"), 30.f);
    EXPECT_EQ(s.GetString("name"), "kept");
    EXPECT_EQ(s.GetInt("Money"), 70);
    EXPECT_FALSE(s.HasKey("gone"));
  }
  // The writes of a session: single writes, a batch, and a delete.
  void PlaySession(PrefStore& s) {
    s.SetInt("gone", 1);
    EXPECT_FALSE(s.SetInt("Money", 70)) << "a refused write reports it";
    {
      PrefBatch b(s);
      s.SetInt("Level", 5);
      s.SetFloat("Exp", 30.f);
      EXPECT_EQ(s.GetInt("Level"), 5) << "a batch reads its own writes";
      EXPECT_FALSE(b.Commit());
    }
    EXPECT_FALSE(s.DeleteKey("gone"));
    ExpectSavedState(s);
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"Exp", "Level", "Money", "name"}));
  }
  test::TempDir dir;
  std::string path;
};

TEST_P(PrefRefusal, DiskRefusingMidSessionKeepsEveryValueAndSavesOnRetry) {
  auto store = PrefStore::Open(path);
  ASSERT_TRUE(store->isPersistent());
  {
    FaultScope fault(GetParam());
    PlaySession(*store);
    EXPECT_TRUE(store->cannotSave());
    store->Checkpoint();  // the retry fails too, silently this time
    EXPECT_TRUE(store->cannotSave());
    EXPECT_FALSE(store->isPersistent());
    EXPECT_EQ(RefusalLines(), 1u) << testing::PrintToString(Log::Recent(10));
  }
  // The next write, even of another key, takes the waiting values with it.
  EXPECT_TRUE(store->SetInt("later", 1));
  EXPECT_FALSE(store->cannotSave());
  EXPECT_TRUE(Log::Contains("takes writes again"));
  store.reset();
  auto reopened = PrefStore::Open(path);
  ExpectSavedState(*reopened);
  EXPECT_EQ(reopened->GetInt("later"), 1);
}

TEST_P(PrefRefusal, StoreOpenedOnARefusingDiskIsReadAndSavedAtTheCheckpoint) {
  std::unique_ptr<PrefStore> store;
  {
    FaultScope fault(GetParam());
    store = PrefStore::Open(path);
    EXPECT_EQ(store->GetInt("Level"), 4) << "the stored progress is read";
    EXPECT_FLOAT_EQ(store->GetFloat("Exp"), 12.5f);
    EXPECT_TRUE(store->cannotSave()) << "known at once, before any write";
    EXPECT_EQ(RefusalLines(), 1u) << testing::PrintToString(Log::Recent(10));
    PlaySession(*store);
    store->Checkpoint();
    EXPECT_EQ(RefusalLines(), 1u);
  }
  ExpectSavedState(*store);
  store->Checkpoint();  // the pause notice or quit after the disk recovered
  EXPECT_FALSE(store->cannotSave());
  EXPECT_TRUE(store->isPersistent());
  store.reset();
  ExpectSavedState(*PrefStore::Open(path));
}

TEST_P(PrefRefusal, UnsavedValuesOfAPendingDeleteAllReadAsCleared) {
  auto store = PrefStore::Open(path);
  {
    FaultScope fault(GetParam());
    EXPECT_FALSE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_EQ(store->GetInt("Level", -1), -1);
    store->SetInt("fresh", 2);
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"fresh"});
  }
  store->Checkpoint();
  store.reset();
  EXPECT_EQ(PrefStore::Open(path)->Keys(), std::vector<std::string>{"fresh"});
}

INSTANTIATE_TEST_SUITE_P(Disks, PrefRefusal, testing::Values(Fault::ReadOnly, Fault::DiskFull),
                         [](const testing::TestParamInfo<Fault>& p) {
                           return p.param == Fault::ReadOnly ? "ReadOnly" : "Full";
                         });

TEST(PrefRefusalFacade, PrefsReportsTheCannotSaveState) {
  test::fault_vfs::Install();
  test::TempDir dir;
  auto store = PrefStore::Open(dir.File("prefs.db"));
  Prefs::SetStore(store.get());
  EXPECT_FALSE(Prefs::CannotSave());
  {
    FaultScope fault(Fault::DiskFull);
    EXPECT_FALSE(Prefs::SetInt("Money", 3));
    EXPECT_TRUE(Prefs::CannotSave());
    EXPECT_EQ(Prefs::GetInt("Money"), 3);
    EXPECT_FALSE(Prefs::Save());
  }
  EXPECT_TRUE(Prefs::Save());
  EXPECT_FALSE(Prefs::CannotSave());
  Prefs::SetStore(nullptr);
}

// No file can be made at all (a regular file where the folder should be; fails for root too):
// the run starts empty, keeps its values and makes the file once the way is clear.
TEST(PrefRefusalFolder, UnusableFolderKeepsValuesAndRetriesAtTheCheckpoint) {
  test::TempDir dir;
  std::ofstream(dir.File("blocked")) << "x";
  std::string path = dir.File("blocked/prefs.db");
  Log::ClearRing();
  auto store = PrefStore::Open(path);
  EXPECT_FALSE(store->isPersistent());
  EXPECT_TRUE(store->cannotSave());
  EXPECT_EQ(store->path(), path);
  EXPECT_TRUE(Log::Contains("progress cannot be saved to " + path + " (cannot open the preference store: "));
  EXPECT_FALSE(store->SetInt("still", 4));
  EXPECT_EQ(store->GetInt("still"), 4);
  store->Checkpoint();
  EXPECT_EQ(RefusalLines(), 1u);

  fs::remove(dir.File("blocked"));
  store->Checkpoint();
  EXPECT_FALSE(store->cannotSave());
  EXPECT_TRUE(store->isPersistent());
  store.reset();
  EXPECT_EQ(PrefStore::Open(path)->GetInt("still"), 4);
}

}  // namespace
}  // namespace vigil
