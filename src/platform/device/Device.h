#pragma once
// Device and app services: system language, internet reachability, the editor flag, opening
// an address, quitting, run-in-background. Overrides come from the launch flags.
#include <functional>
#include <string>
#include <string_view>

namespace vigil {

enum class SystemLanguage { English, Russian, Other };

class Device {
 public:
  // The language the texts follow: the override if set (--lang), else SDL's preferred locales
  // (first entry), else the LANG environment. Read on every call.
  static SystemLanguage Language();
  // "en", "ru" (case-insensitive); "" clears; anything else is logged and ignored.
  static void OverrideLanguage(const std::string& code);
  // A locale name ("ru", "ru_RU.UTF-8", "en-GB") to a language; unknown ones are Other.
  static SystemLanguage LanguageFromLocale(std::string_view locale);
  // Internet reachable: a default network route exists (the route tables are read once a second
  // off the frame's thread), unless --offline forced it off.
  static bool InternetReachable();
  static void ForceOffline(bool offline);
  // Reachable whatever the routes say (--online: scripted runs that need adverts); offline wins.
  static void ForceOnline(bool online);
  // Whether a routing table in the text form of /proc/net/route (IPv4) or /proc/net/ipv6_route
  // holds a usable default route: destination and mask 0, up, not a reject route, not loopback.
  static bool HasDefaultRoute(std::string_view ipv4Table, std::string_view ipv6Table);
  // True when running "inside the editor" (--editor).
  static bool IsEditor();
  static void SetEditor(bool editor);
  // Opens an http or https address in the system browser; any other scheme is refused and
  // logged. Returns whether it was handed to the system.
  static bool OpenURL(const std::string& url);
  // "http://" or "https://" (scheme case-insensitive) followed by a host, with no spaces or
  // control characters.
  static bool IsOpenableURL(const std::string& url);
  // Replaces the system opener (tests); it returns whether the address was handed over.
  // An empty function restores SDL_OpenURL.
  static void SetURLOpener(std::function<bool(const std::string&)> opener);
  // Whether the app keeps running while in the background (losing focus pauses it if not).
  static bool RunInBackground();
  static void SetRunInBackground(bool run);
  // Asks the current engine to quit at the end of the frame; without an engine, nothing.
  static void Quit();
  // Back to start-up values: no overrides, not editor, not in background, SDL's opener.
  static void Reset();
};

}  // namespace vigil
