#pragma once
// Runs a writer in a child process and kills it with SIGKILL at a random point: the child opens
// the store at `path`, calls `write(store, i)` for i = 0, 1, ... and reports each i on a pipe only
// after the call returned. KillWriterAfter lets it report `reports` writes, waits `extraMicros`
// more, kills it and returns the last write it reported (-1: none, -2: no pipe).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/prefs/Prefs.h"

namespace vigil::test {

using StoreWriter = std::function<void(PrefStore&, int)>;

inline constexpr int kKillWriterCap = 200000;  // a writer never outlives a broken test

inline bool ReadReport(int fd, int& out) {
  size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&out);
  while (got < sizeof out) {
    ssize_t n = ::read(fd, bytes + got, sizeof out - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

inline int KillWriterAfter(const std::string& path, const StoreWriter& write, int reports, int extraMicros) {
  int fds[2];
  if (::pipe(fds) != 0) return -2;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    auto store = PrefStore::Open(path);
    for (int i = 0; i < kKillWriterCap; ++i) {
      write(*store, i);
      // 4 bytes on a pipe are written whole.
      if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) break;
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  int last = -1, v = 0;
  while (last + 1 < reports && ReadReport(fds[0], v)) last = v;
  std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  while (ReadReport(fds[0], v)) last = v;  // reports already in the pipe also count
  ::close(fds[0]);
  return last;
}

}  // namespace vigil::test
