// A writer process is killed with SIGKILL at random points; every write it had reported as
// returned must be in the store when it is opened again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/prefs/Prefs.h"
#include "unit/prefs/TempDir.h"

namespace vigil {
namespace {

constexpr int kRounds = 6;
constexpr int kCheckpointEvery = 40;  // so some kills land inside a checkpoint
constexpr int kWriteCap = 200000;     // a writer never outlives a broken test

std::string KeyOf(int round, int i) { return "r" + std::to_string(round) + ".k" + std::to_string(i); }

// Write i has one of three types, so every kind of write is covered.
void Write(PrefStore& s, int round, int i) {
  std::string key = KeyOf(round, i);
  switch (i % 3) {
    case 0: s.SetInt(key, i); break;
    case 1: s.SetFloat(key, static_cast<float>(i) + 0.5f); break;
    default: s.SetString(key, "value " + std::to_string(i)); break;
  }
}

::testing::AssertionResult Holds(const PrefStore& s, int round, int i) {
  std::string key = KeyOf(round, i);
  bool ok = false;
  switch (i % 3) {
    case 0: ok = s.GetInt(key, -1) == i; break;
    case 1: ok = s.GetFloat(key, -1) == static_cast<float>(i) + 0.5f; break;
    default: ok = s.GetString(key) == "value " + std::to_string(i); break;
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << key << " lost";
}

[[noreturn]] void RunWriter(const std::string& path, int round, int fd) {
  auto store = PrefStore::Open(path);
  for (int i = 0; i < kWriteCap; ++i) {
    Write(*store, round, i);
    // Reported only after the write returned; 4 bytes on a pipe are written whole.
    if (::write(fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) break;
    if (i % kCheckpointEvery == kCheckpointEvery - 1) store->Checkpoint();
  }
  ::_exit(0);
}

bool ReadInt(int fd, int& out) {
  size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&out);
  while (got < sizeof out) {
    ssize_t n = ::read(fd, bytes + got, sizeof out - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// Starts a writer, lets it report `reports` writes, waits a little more, kills it; returns the
// last write it reported (-1: none).
int KillWriterAfter(const std::string& path, int round, int reports, int extraMicros) {
  int fds[2];
  if (::pipe(fds) != 0) return -2;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    RunWriter(path, round, fds[1]);
  }
  ::close(fds[1]);
  int last = -1, v = 0;
  while (last + 1 < reports && ReadInt(fds[0], v)) last = v;
  std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  while (ReadInt(fds[0], v)) last = v;  // reports already in the pipe also count
  ::close(fds[0]);
  return last;
}

TEST(PrefStoreDurability, KilledWriterLosesNoReturnedWrite) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::vector<int> lastOfRound;
  for (int round = 0; round < kRounds; ++round) {
    int reports = std::uniform_int_distribution<int>(1, 400)(rng);
    int extra = std::uniform_int_distribution<int>(0, 2000)(rng);
    int last = KillWriterAfter(path, round, reports, extra);
    ASSERT_GE(last, reports - 1) << "the writer stopped early";
    lastOfRound.push_back(last);

    auto store = PrefStore::Open(path);
    ASSERT_TRUE(store->isPersistent());
    for (int r = 0; r <= round; ++r) {
      for (int i = 0; i <= lastOfRound[static_cast<size_t>(r)]; ++i) ASSERT_TRUE(Holds(*store, r, i));
    }
  }
}

}  // namespace
}  // namespace vigil
