#pragma once
// The launch flags of the vigil program (see README).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vigil {

struct LaunchOptions {
  bool headless = false;
  double seconds = -1;  // < 0: no limit
  std::string scene = "menu";
  std::string lang;  // "", "en" or "ru"
  bool offline = false;
  bool online = false;
  std::optional<uint64_t> seed;
  bool editor = false;
  std::string prefsPath;
  std::string screenshot;
  int width = 1280, height = 720;  // window (or offscreen picture) size, --size WxH
  float renderScale = 0;           // --render-scale F: the 3D at F of the screen; 0 the setting's
  std::string script;
  bool fps = false;
  bool debugDraw = false;
  bool touchInput = false;  // script taps, presses, slides, stick and look as SDL finger events
  std::string assets;  // the assets folder; found from the program's location when empty
  bool help = false;
  // Record and replay (docs/engine/record.md). A windowed run records to the preference folder
  // unless --no-record; --record FILE names the file (headless runs record only then).
  std::string record;
  bool noRecord = false;
  std::string replay;             // --replay FILE: the run's flags come from the record
  bool replayCut = false;         // --replay-cut: play a record that lacks its end line
  bool noHashCheck = false;       // --no-hash-check: replay the input, compare no hashes
  std::vector<std::string> args;  // the flags as given (they go into a record)
};

// False + err for an unknown flag or a bad value. A value starting with "--" counts as
// missing. --prefs and --screenshot name files whose folder must already exist (the folder is
// never made for them).
bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out, std::string& err);
std::string LaunchUsage();

}  // namespace vigil
