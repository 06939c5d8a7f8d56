#pragma once
// Error and information messages: to stderr and to a ring of recent lines that tests and the
// state dump read. Main thread (the ring is guarded, so a worker may log too).
#include <string>
#include <string_view>
#include <vector>

namespace vigil {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(const std::string& msg);
  static void Warning(const std::string& msg);
  static void Error(const std::string& msg);
  static void Write(LogLevel level, const std::string& msg);

  // The last `n` lines, oldest first, as "error: ..." / "info: ...".
  static std::vector<std::string> Recent(size_t n = 50);
  // True when a line containing `text` is in the ring.
  static bool Contains(const std::string& text);
  static void ClearRing();
  // Quiet: stop echoing info lines to stderr (errors still go out). Tests and headless runs.
  static void SetEchoInfo(bool echo);
  static void SetEcho(bool echo);  // all output to stderr on/off

  // `text` in single quotes for a message, cut to its first `max` bytes (then "...' (N bytes)"),
  // so no outside value, however long, fills a log line.
  static std::string Quote(std::string_view text, size_t max = 80);
};

}  // namespace vigil
