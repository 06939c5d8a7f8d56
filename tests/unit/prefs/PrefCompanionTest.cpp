// The files and processes around a store: a log (-wal) that belongs to another database, a log
// that holds the last commit on a read-only file system, and another process holding the lock.
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "unit/prefs/FaultVfs.h"
#include "unit/prefs/KillWriter.h"
#include "unit/prefs/TempDir.h"

namespace vigil {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t LinesWith(const std::string& text) {
  auto lines = Log::Recent(200);
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

// A store of ours at `path` with level 5 and 1234 money, its log checkpointed into the file.
void MakeGoodStore(const std::string& path) {
  auto store = PrefStore::Open(path);
  store->SetInt("Level", 5);
  store->SetInt("Money", 1234);
}

// Copies `from`'s log, taken while its writer is still open (so it holds commits), to `to`.
void CopyLiveLog(const std::string& from, const std::string& to) {
  fs::copy_file(from + "-wal", to + "-wal", fs::copy_options::overwrite_existing);
}

struct ForeignLog {
  const char* name;
  // Leaves a log with commits at `other`-wal while `other`'s connection is open, then copies it
  // beside `path`.
  void (*make)(const std::string& other, const std::string& path);
};

void LogOfAnotherDatabase(const std::string& other, const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE scores(player TEXT, points INTEGER);"
                         "INSERT INTO scores VALUES('a', 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  CopyLiveLog(other, path);
  sqlite3_close(db);
}

void LogOfAnotherStore(const std::string& other, const std::string& path) {
  auto store = PrefStore::Open(other);
  store->SetInt("Level", 1);
  store->SetInt("Money", 5);
  CopyLiveLog(other, path);
}

class PrefForeignLog : public testing::TestWithParam<ForeignLog> {};

TEST_P(PrefForeignLog, IsSetAsideAndTheStoreKeepsItsValues) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  MakeGoodStore(path);
  GetParam().make(dir.File("other.db"), path);
  const std::string log = ReadAll(path + "-wal");
  ASSERT_FALSE(log.empty());

  Log::ClearRing();
  {
    auto store = PrefStore::Open(path);
    EXPECT_EQ(store->GetInt("Level"), 5);
    EXPECT_EQ(store->GetInt("Money"), 1234);
    EXPECT_TRUE(store->isPersistent());
    EXPECT_FALSE(fs::exists(path + ".corrupt-1")) << "the good store must not be moved aside";
    EXPECT_TRUE(ReadAll(path + "-wal.foreign-1") == log) << "the log is set aside untouched";
    EXPECT_EQ(LinesWith("does not belong to the preference store"), 1u)
        << testing::PrintToString(Log::Recent(5));
    store->SetInt("Money", 1300);
  }
  auto again = PrefStore::Open(path);
  EXPECT_EQ(again->GetInt("Money"), 1300);
  EXPECT_EQ(again->GetInt("Level"), 5);
  EXPECT_EQ(LinesWith("does not belong"), 1u) << "said once";
}

INSTANTIATE_TEST_SUITE_P(Logs, PrefForeignLog,
                         testing::Values(ForeignLog{"AnotherDatabase", LogOfAnotherDatabase},
                                         ForeignLog{"AnotherStoreOfOurs", LogOfAnotherStore}),
                         [](const testing::TestParamInfo<ForeignLog>& p) {
                           return std::string(p.param.name);
                         });

// A store's own log is replayed: right after it was made, and after a checkpoint emptied it and
// later writes started it again (a kill is stood in for by copying the files while open).
TEST(PrefOwnLog, IsReplayedAfterOpenAndAfterACheckpoint) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  for (bool checkpointFirst : {false, true}) {
    SCOPED_TRACE(checkpointFirst ? "after a checkpoint" : "fresh log");
    MakeGoodStore(path);
    const std::string copy = dir.File(checkpointFirst ? "b.db" : "a.db");
    {
      auto store = PrefStore::Open(path);
      if (checkpointFirst) {
        store->SetInt("Money", 2000);
        store->Checkpoint();
      }
      store->SetInt("Money", 4321);
      store->SetInt("Level", 6);
      fs::copy_file(path, copy);
      fs::copy_file(path + "-wal", copy + "-wal");
    }
    Log::ClearRing();
    auto store = PrefStore::Open(copy);
    EXPECT_EQ(store->GetInt("Money"), 4321);
    EXPECT_EQ(store->GetInt("Level"), 6);
    EXPECT_EQ(LinesWith("does not belong"), 0u);
  }
}

// The last commit still in the log, the folder mounted read-only (a private mount namespace in a
// child process; skipped where the system does not allow one): the committed state is read.
TEST(PrefReadOnlyMount, ReadsTheCommitInTheLog) {
  test::TempDir dir;
  const std::string folder = (dir.path() / "store").string();
  fs::create_directories(folder);
  const std::string path = folder + "/prefs.db";
  MakeGoodStore(path);
  {
    auto store = PrefStore::Open(path);
    store->SetInt("Money", 4321);
    const std::string copy = dir.File("copy.db");
    fs::copy_file(path, copy);
    fs::copy_file(path + "-wal", copy + "-wal");
    store.reset();
    fs::rename(copy, path);
    fs::rename(copy + "-wal", path + "-wal");
    fs::remove(path + "-shm");
  }
  ASSERT_GT(fs::file_size(path + "-wal"), 0u);

  pid_t pid = ::fork();
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      ::_exit(77);
    }
    if (std::ofstream(folder + "/probe")) ::_exit(78);  // the mount is not read-only after all
    auto store = PrefStore::Open(path);
    bool ok = store->GetInt("Money") == 4321 && store->GetInt("Level") == 5 && store->cannotSave();
    store->SetInt("Money", 4400);  // kept in memory, readable
    ok = ok && store->GetInt("Money") == 4400;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77 || WEXITSTATUS(status) == 78)
    GTEST_SKIP() << "no private read-only mount here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the read-only store did not read the committed 4321";
  EXPECT_EQ(PrefStore::Open(path)->GetInt("Money"), 4321) << "the log was not lost";
}

// Holds the store's write lock from another connection, as another process would.
class Locker {
 public:
  explicit Locker(const std::string& path) {
    sqlite3_open(path.c_str(), &_db);
    _locked = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Locker() {
    Release();
    sqlite3_close(_db);
  }
  void Release() {
    if (_locked) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    _locked = false;
  }
  bool locked() const { return _locked; }

 private:
  sqlite3* _db = nullptr;
  bool _locked = false;
};

// Writes to a locked store never wait for the lock: they stay readable, and the next change or
// checkpoint after the lock is gone saves them all.
TEST(PrefLockedStore, WritesNeverWaitAndAreSavedOnceTheLockIsGone) {
  test::fault_vfs::Install();  // counts SQLite's waits
  test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  MakeGoodStore(path);
  auto store = PrefStore::Open(path);
  Locker lock(path);
  ASSERT_TRUE(lock.locked());
  Log::ClearRing();
  test::fault_vfs::g_sleeps = 0;
  EXPECT_FALSE(store->SetInt("Money", 1300));
  {
    PrefBatch b(*store);
    store->SetInt("Level", 6);
    store->SetFloat("Exp", 3.5f);
    EXPECT_FALSE(b.Commit());
  }
  EXPECT_FALSE(store->SetInt("Money", 1350));
  store->Checkpoint();
  EXPECT_EQ(test::fault_vfs::g_sleeps, 0) << "a write or checkpoint waited for the lock";
  EXPECT_EQ(store->GetInt("Money"), 1350);
  EXPECT_EQ(store->GetInt("Level"), 6);
  EXPECT_TRUE(store->cannotSave());
  EXPECT_EQ(LinesWith("progress cannot be saved"), 1u);

  lock.Release();
  store->Checkpoint();
  EXPECT_FALSE(store->cannotSave());
  store.reset();
  auto again = PrefStore::Open(path);
  EXPECT_EQ(again->GetInt("Money"), 1350);
  EXPECT_EQ(again->GetInt("Level"), 6);
  EXPECT_FLOAT_EQ(again->GetFloat("Exp"), 3.5f);
}

// A writer that retries until each write is saved, killed at random while another connection
// takes and drops the lock: every write it reported saved is in the store.
TEST(PrefLockedStore, KilledWriterUnderLockContentionLosesNoSavedWrite) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  MakeGoodStore(path);
  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  for (int round = 0; round < 4; ++round) {
    // Another process (no connection crosses a fork) that takes and drops the lock.
    pid_t contender = ::fork();
    if (contender == 0) {
      for (int i = 0; i < 20000; ++i) {
        Locker lock(path);
        std::this_thread::sleep_for(std::chrono::microseconds(700));
      }
      ::_exit(0);
    }
    int reports = std::uniform_int_distribution<int>(5, 80)(rng);
    int last = test::KillWriterAfter(
        path,
        [round](PrefStore& s, int i) {
          s.SetInt("r" + std::to_string(round), i);
          while (!s.Save()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        },
        reports, std::uniform_int_distribution<int>(0, 3000)(rng));
    ::kill(contender, SIGKILL);
    ::waitpid(contender, nullptr, 0);
    ASSERT_GE(last, reports - 1);
    auto store = PrefStore::Open(path);
    EXPECT_GE(store->GetInt("r" + std::to_string(round), -1), last) << "round " << round;
    EXPECT_EQ(store->GetInt("Money"), 1234);
  }
}

}  // namespace
}  // namespace vigil
