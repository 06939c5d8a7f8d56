#pragma once
// Device and app services: system language, internet reachability, the editor flag, opening
// an address, quitting, run-in-background. Overrides come from the launch flags.
#include <string>

namespace vigil {

enum class SystemLanguage { English, Russian, Other };

class Device {
 public:
  // The language the texts follow: the override if set (--lang), else SDL's preferred locales
  // (first entry), else the LANG environment. Read on every call.
  static SystemLanguage Language();
  static void OverrideLanguage(const std::string& code);  // "en", "ru"; "" clears
  // Internet reachable: a default network route exists, unless --offline forced it off.
  static bool InternetReachable();
  static void ForceOffline(bool offline);
  // True when running "inside the editor" (--editor).
  static bool IsEditor();
  static void SetEditor(bool editor);
  // Opens an http or https address in the system browser; any other scheme is refused and
  // logged. Returns whether it was handed to the system.
  static bool OpenURL(const std::string& url);
  static bool IsOpenableURL(const std::string& url);
  // Whether the app keeps running while in the background (losing focus pauses it if not).
  static bool RunInBackground();
  static void SetRunInBackground(bool run);
  // Asks the engine to quit at the end of the frame.
  static void Quit();
};

}  // namespace vigil
