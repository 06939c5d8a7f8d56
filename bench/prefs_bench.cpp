// One stored-preference write through PrefStore against a bare prepared SQLite upsert into the
// same kind of table, same journal (WAL, synchronous NORMAL), in the same folder. Prints the
// ratio (goal: at most 1.2x); times are never asserted. Also a write while another connection
// holds the store's write lock (as another process would), against the unlocked write: the
// change waits in memory and the lock is never waited for (goal: at most 1.2x).
// Then the hero's record on the same kind of store: reading the stats the HUD shows, against the
// same reads from the store (goal: at most 0.1x, the record is in memory), and a kill's three stat
// changes, against three bare upserts (goal: at most 1.2x, one write each and nothing more).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/hero/PlayerStats.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;

double g_storeNs = 0, g_bareNs = 0, g_lockedNs = 0;
double g_statsReadNs = 0, g_storeReadNs = 0, g_statsKillNs = 0;

fs::path BenchDir() {
  fs::path dir = fs::temp_directory_path() / ("vigil-prefs-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// A handful of keys rewritten in turn, as the game does with its stats and settings.
constexpr int kKeys = 16;
std::string Key(int64_t i) { return "stat" + std::to_string(i % kKeys); }

void PrefStoreWrite(benchmark::State& state) {
  fs::path dir = BenchDir();
  {
    auto store = vigil::PrefStore::Open((dir / "store.db").string());
    int64_t i = 0;
    for (auto _ : state) {
      store->SetInt(Key(i), static_cast<int>(i));
      ++i;
    }
  }
  fs::remove_all(dir);
}

void PrefStoreWriteLocked(benchmark::State& state) {
  fs::path dir = BenchDir();
  const std::string path = (dir / "locked.db").string();
  {
    auto store = vigil::PrefStore::Open(path);
    store->SetInt(Key(0), 0);
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError("the lock could not be taken");
    }
    int64_t i = 0;
    for (auto _ : state) {
      store->SetInt(Key(i), static_cast<int>(i));
      ++i;
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  fs::remove_all(dir);
}

void BareUpsert(benchmark::State& state) {
  fs::path dir = BenchDir();
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir / "bare.db").string().c_str(), &db,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     -1, &upsert, nullptr);
  int64_t i = 0;
  for (auto _ : state) {
    std::string key = Key(i);
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(upsert, 2, i);
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(upsert);
    ++i;
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  fs::remove_all(dir);
}

// The stats one HUD refresh shows (bars, texts, the status gauge).
void StatsRead(benchmark::State& state) {
  fs::path dir = BenchDir();
  {
    auto store = vigil::PrefStore::Open((dir / "stats.db").string());
    vigil::Prefs::SetStore(store.get());
    vigil::PlayerStats::SetMoney(1234);
    vigil::PlayerStats::SetExp(100);
    vigil::PlayerStats::SetCurrentArmor(40);
    using vigil::PlayerStats;
    for (auto _ : state) {
      benchmark::DoNotOptimize(PlayerStats::Money());
      benchmark::DoNotOptimize(PlayerStats::Exp());
      benchmark::DoNotOptimize(PlayerStats::ExpToNextLevel());
      benchmark::DoNotOptimize(PlayerStats::Level());
      benchmark::DoNotOptimize(PlayerStats::Health());
      benchmark::DoNotOptimize(PlayerStats::CurrentHealth());
      benchmark::DoNotOptimize(PlayerStats::Armor());
      benchmark::DoNotOptimize(PlayerStats::CurrentArmor());
      benchmark::DoNotOptimize(PlayerStats::Status());
    }
    vigil::Prefs::SetStore(nullptr);
  }
  fs::remove_all(dir);
}

// The same nine keys read straight from the store.
void StoreRead(benchmark::State& state) {
  fs::path dir = BenchDir();
  {
    auto store = vigil::PrefStore::Open((dir / "reads.db").string());
    store->SetInt("Money", 1234);
    store->SetFloat("Exp", 100);
    store->SetInt("CurrentArmor", 40);
    for (auto _ : state) {
      benchmark::DoNotOptimize(store->GetInt("Money", 0));
      benchmark::DoNotOptimize(store->GetFloat("Exp", 0));
      benchmark::DoNotOptimize(store->GetFloat("ExpToNextLevel", 250));
      benchmark::DoNotOptimize(store->GetInt("Level", 1));
      benchmark::DoNotOptimize(store->GetInt("Health", 100));
      benchmark::DoNotOptimize(store->GetInt("CurrentHealth", 100));
      benchmark::DoNotOptimize(store->GetInt("Armor", 100));
      benchmark::DoNotOptimize(store->GetInt("CurrentArmor", 0));
      benchmark::DoNotOptimize(store->GetInt("Status", 50));
    }
  }
  fs::remove_all(dir);
}

// A street kill's changes: the pickup's money, the kill counter and the status (alternating up
// and down so it never saturates).
void StatsKill(benchmark::State& state) {
  fs::path dir = BenchDir();
  {
    auto store = vigil::PrefStore::Open((dir / "kills.db").string());
    vigil::Prefs::SetStore(store.get());
    using vigil::PlayerStats;
    int64_t i = 0;
    for (auto _ : state) {
      PlayerStats::AddMoney(1);
      PlayerStats::SetEnemiesKilled(PlayerStats::SaturatingAdd(PlayerStats::EnemiesKilled(), 1));
      PlayerStats::SetStatus(PlayerStats::Status() + (i % 2 == 0 ? 1 : -1));
      ++i;
    }
    vigil::Prefs::SetStore(nullptr);
  }
  fs::remove_all(dir);
}

class Collect : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (auto& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      double ns = r.GetAdjustedRealTime();
      if (r.benchmark_name().find("PrefStoreWriteLocked") != std::string::npos) {
        g_lockedNs = ns;
      } else if (r.benchmark_name().find("PrefStoreWrite") != std::string::npos) {
        g_storeNs = ns;
      }
      if (r.benchmark_name().find("BareUpsert") != std::string::npos) g_bareNs = ns;
      if (r.benchmark_name().find("StatsRead") != std::string::npos) g_statsReadNs = ns;
      if (r.benchmark_name().find("StoreRead") != std::string::npos) g_storeReadNs = ns;
      if (r.benchmark_name().find("StatsKill") != std::string::npos) g_statsKillNs = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

// The log's periodic checkpoints make single runs noisy; the ratio uses medians of five.
BENCHMARK(PrefStoreWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BareUpsert)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PrefStoreWriteLocked)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(StatsRead)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(StoreRead)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(StatsKill)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vigil::Log::SetEchoInfo(false);
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_bareNs > 0) {
    std::printf("one preference write: PrefStore / bare SQLite upsert (WAL, synchronous NORMAL) = %.2fx "
                "(goal <= 1.2x)\n",
                g_storeNs / g_bareNs);
  }
  if (g_storeNs > 0 && g_lockedNs > 0) {
    std::printf(
        "one preference write while another connection holds the lock: %.2f us, %.2fx the unlocked "
        "write (goal <= 1.2x; it used to wait the 1 s busy timeout)\n",
        g_lockedNs, g_lockedNs / g_storeNs);
  }
  if (g_storeReadNs > 0) {
    std::printf("reading the nine stats the HUD shows: PlayerStats / the same store reads = %.3fx "
                "(goal <= 0.1x)\n",
                g_statsReadNs / g_storeReadNs);
  }
  if (g_bareNs > 0 && g_statsKillNs > 0) {
    std::printf("a kill's three stat changes: PlayerStats / three bare SQLite upserts = %.2fx "
                "(goal <= 1.2x)\n",
                g_statsKillNs / (3 * g_bareNs));
  }
  benchmark::Shutdown();
}
