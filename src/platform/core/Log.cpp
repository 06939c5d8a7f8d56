/*
 * Formats each message with its level's prefix, echoes it to stderr when the flags allow, and
 * keeps it in a bounded queue that can be searched or copied. One mutex guards the queue, and the
 * public functions that touch it take the lock first.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace vigil {
namespace {
constexpr size_t kRingSize = 500;
std::mutex g_mutex;
// Built on first use, so a message logged during another file's static initialisation finds a
// constructed queue.
std::deque<std::string>& Ring() {
  static std::deque<std::string> ring;
  return ring;
}
bool g_echoInfo = true;
bool g_echo = true;
}  // namespace

void Log::Write(LogLevel level, const std::string& msg) {
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "info: ";
  std::lock_guard lock(g_mutex);
  if (g_echo && (level != LogLevel::Info || g_echoInfo)) {
    std::fprintf(stderr, "%s%s\n", prefix, msg.c_str());
  }
  auto& ring = Ring();
  ring.push_back(prefix + msg);
  if (ring.size() > kRingSize) ring.pop_front();
}

void Log::Info(const std::string& msg) { Write(LogLevel::Info, msg); }
void Log::Warning(const std::string& msg) { Write(LogLevel::Warning, msg); }
void Log::Error(const std::string& msg) { Write(LogLevel::Error, msg); }

std::vector<std::string> Log::Recent(size_t n) {
  std::lock_guard lock(g_mutex);
  auto& ring = Ring();
  // Asking for more lines than exist starts at 0 instead of wrapping below it; 120 stored lines
  // and n = 50 start at 70.
  size_t start = ring.size() > n ? ring.size() - n : 0;
  return {ring.begin() + static_cast<std::ptrdiff_t>(start), ring.end()};
}

bool Log::Contains(const std::string& text) {
  std::lock_guard lock(g_mutex);
  for (auto& l : Ring()) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

void Log::ClearRing() {
  std::lock_guard lock(g_mutex);
  Ring().clear();
}

void Log::SetEchoInfo(bool echo) { g_echoInfo = echo; }
void Log::SetEcho(bool echo) { g_echo = echo; }

std::string Log::Quote(std::string_view text, size_t max) {
  if (text.size() <= max) return "'" + std::string(text) + "'";
  // With max 80, if byte 80 continues a character begun at byte 79, the cut moves back to 79.
  size_t cut = max;
  // Not in the middle of a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "'" + std::string(text.substr(0, cut)) + "...' (" + std::to_string(text.size()) +
         " bytes)";
}

}  // namespace vigil
