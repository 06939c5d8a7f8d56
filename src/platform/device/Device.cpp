#include "platform/device/Device.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace vigil {
namespace {

struct State {
  bool hasLanguageOverride = false;
  SystemLanguage languageOverride = SystemLanguage::English;
  bool offline = false;
  bool online = false;
  bool editor = false;
  bool runInBackground = false;
  std::function<bool(const std::string&)> opener;
};

State g_state;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string ReadFile(const char* path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool AllZero(const std::string& hex) {
  return !hex.empty() && hex.find_first_not_of('0') == std::string::npos;
}

// /proc/net/route: Iface Destination Gateway Flags RefCnt Use Metric Mask ... (hex fields).
bool HasIpv4Default(std::string_view table) {
  std::istringstream lines{std::string(table)};
  std::string line;
  std::getline(lines, line);  // header
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
    if (!(f >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
    unsigned long bits = std::strtoul(flags.c_str(), nullptr, 16);
    bool up = bits & 0x1, reject = bits & 0x200;
    if (iface != "lo" && AllZero(dest) && AllZero(mask) && up && !reject) return true;
  }
  return false;
}

// /proc/net/ipv6_route: dest prefixlen src srcprefixlen nexthop metric refcnt use flags iface.
bool HasIpv6Default(std::string_view table) {
  std::istringstream lines{std::string(table)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string dest, plen, src, splen, hop, metric, refcnt, use, flags, iface;
    if (!(f >> dest >> plen >> src >> splen >> hop >> metric >> refcnt >> use >> flags >> iface)) continue;
    unsigned long bits = std::strtoul(flags.c_str(), nullptr, 16);
    bool up = bits & 0x1, reject = bits & 0x200;
    if (iface != "lo" && AllZero(dest) && AllZero(plen) && up && !reject) return true;
  }
  return false;
}

// The first preferred locale's language; false when SDL reports none.
bool FromPreferredLocales(SystemLanguage& out) {
  SDL_Locale* locales = SDL_GetPreferredLocales();  // reads the environment; no SDL_Init needed
  if (!locales) return false;
  bool found = locales[0].language != nullptr;
  if (found) out = Device::LanguageFromLocale(locales[0].language);
  SDL_free(locales);
  return found;
}

}  // namespace

SystemLanguage Device::LanguageFromLocale(std::string_view locale) {
  std::string code = Lower(locale.substr(0, locale.find_first_of("_-.@")));
  if (code == "en") return SystemLanguage::English;
  if (code == "ru") return SystemLanguage::Russian;
  return SystemLanguage::Other;
}

SystemLanguage Device::Language() {
  if (g_state.hasLanguageOverride) return g_state.languageOverride;
  SystemLanguage lang = SystemLanguage::Other;
  if (FromPreferredLocales(lang)) return lang;
  const char* env = std::getenv("LANG");
  return env ? LanguageFromLocale(env) : SystemLanguage::Other;
}

void Device::OverrideLanguage(const std::string& code) {
  if (code.empty()) {
    g_state.hasLanguageOverride = false;
    return;
  }
  std::string c = Lower(code);
  if (c != "en" && c != "ru") {
    Log::Error("language override '" + code + "' is not en or ru; ignored");
    return;
  }
  g_state.hasLanguageOverride = true;
  g_state.languageOverride = c == "ru" ? SystemLanguage::Russian : SystemLanguage::English;
}

bool Device::HasDefaultRoute(std::string_view ipv4Table, std::string_view ipv6Table) {
  return HasIpv4Default(ipv4Table) || HasIpv6Default(ipv6Table);
}

namespace {

bool ReadRoutes() { return Device::HasDefaultRoute(ReadFile("/proc/net/route"), ReadFile("/proc/net/ipv6_route")); }

// The route tables are read on a thread of their own once a second: reading them costs 0.05-0.3
// ms of file system calls, which a frame asking every second would pay as a slow frame. The
// first question reads them at once, so its answer is never a guess.
class RouteWatch {
 public:
  static RouteWatch& Get() {
    // Never destroyed: its thread runs to the end of the process and may outlive static
    // destruction; a forked child keeps the last reading.
    static RouteWatch* watch = new RouteWatch;
    return *watch;
  }
  bool reachable() const { return _reachable.load(std::memory_order_relaxed); }

 private:
  RouteWatch() : _reachable(ReadRoutes()) {
    std::thread([this] {
      while (true) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        _reachable.store(ReadRoutes(), std::memory_order_relaxed);
      }
    }).detach();
  }
  std::atomic<bool> _reachable;
};

}  // namespace

bool Device::InternetReachable() {
  if (g_state.offline) return false;
  if (g_state.online) return true;
  return RouteWatch::Get().reachable();
}

void Device::ForceOffline(bool offline) { g_state.offline = offline; }
void Device::ForceOnline(bool online) { g_state.online = online; }

bool Device::IsEditor() { return g_state.editor; }
void Device::SetEditor(bool editor) { g_state.editor = editor; }

bool Device::IsOpenableURL(const std::string& url) {
  std::string lower = Lower(url);
  size_t rest;
  if (lower.rfind("https://", 0) == 0) {
    rest = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    rest = 7;
  } else {
    return false;
  }
  if (rest >= url.size() || url[rest] == '/') return false;  // no host
  return std::none_of(url.begin(), url.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool Device::OpenURL(const std::string& url) {
  if (!IsOpenableURL(url)) {
    Log::Error("refused to open '" + url + "': only http and https addresses are opened");
    return false;
  }
  if (g_state.opener) return g_state.opener(url);
  if (SDL_OpenURL(url.c_str()) != 0) {
    // The address itself stays out of the log: it comes from settings (the studio's pages).
    Log::Error(std::string("could not open an address in the browser: ") + SDL_GetError());
    return false;
  }
  return true;
}

void Device::SetURLOpener(std::function<bool(const std::string&)> opener) {
  g_state.opener = std::move(opener);
}

bool Device::RunInBackground() { return g_state.runInBackground; }
void Device::SetRunInBackground(bool run) { g_state.runInBackground = run; }

void Device::Quit() {
  if (Engine* engine = Engine::TryCurrent()) engine->Quit();
}

void Device::Reset() { g_state = State{}; }

}  // namespace vigil
