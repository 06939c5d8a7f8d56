/*
 * Turns the program's arguments into a LaunchOptions, or into one message that names the first
 * thing wrong. ParseLaunchOptions walks the arguments once, checking each flag's value as it is
 * read, and looks for contradictions between flags only after the walk, so the order of flags does
 * not matter there. The small parsers take a whole word or refuse it. On failure the options may
 * be partly filled, so they are of use only after a true result.
 */
#include "app/LaunchOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vigil {

std::string LaunchUsage() {
  // The ranges and choices named here are written out again in the checks of ParseLaunchOptions; a
  // change to one needs the other.
  return "usage: vigil [options]\n"
         "  --headless           no window and no audio device; frames run at a fixed 1/60 s\n"
         "  --seconds N          quit after N seconds of frames\n"
         "  --scene menu|game    the scene to start in (default menu)\n"
         "  --lang en|ru         text language instead of the system's\n"
         "  --offline            behave as if there were no internet connection\n"
         "  --online             behave as if connected, whatever the network routes say\n"
         "  --seed N             seed of the random source\n"
         "  --editor             run as inside the editor\n"
         "  --prefs PATH         the preference store file\n"
         "  --screenshot FILE    write the last frame as a PNG\n"
         "  --size WxH           window or picture size (default 1280x720)\n"
         "  --render-scale F     draw the 3D at F (0.25..1) of the screen, scaled up\n"
         "  --script FILE        play an input script\n"
         "  --fps                report frame times\n"
         "  --debug-draw         draw colliders, the navigation mesh and agent paths\n"
         "  --touch-input        the script's taps, presses, slides, stick and look as fingers\n"
         "                       through the window's events (an offscreen one when headless)\n"
         "  --assets DIR         the assets folder\n"
         "  --record FILE        record the run to FILE (windowed runs record to the\n"
         "                       preference folder without it, the last three kept)\n"
         "  --no-record          do not record a windowed run\n"
         "  --replay FILE        play a record again (headless or in a window) and stop\n"
         "                       at the first frame whose state differs from it\n"
         "  --replay-cut         with --replay: play a record the run never ended\n"
         "  --no-hash-check      with --replay: play the recorded input and the script's\n"
         "                       checks without comparing states (records kept as tests)\n"
         "  --help               this text\n";
}

namespace {
bool ParseDouble(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // The whole word must be used up, so "1.5s" fails; from_chars also reads "inf" and "nan", which
  // isfinite turns away.
  return ec == std::errc() && p == end && std::isfinite(out);
}
bool ParseU64(const std::string& s, uint64_t& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // An unsigned from_chars takes no minus sign, and a number past 64 bits sets ec, so "-1" and
  // 18446744073709551616 both fail instead of wrapping.
  return ec == std::errc() && p == end;
}
// "2400x1080": both sides whole numbers in 320..7680, so a typo cannot ask for a window that
// no screen or GL driver can hold.
bool ParseSize(const std::string& s, int& w, int& h) {
  const size_t x = s.find('x');
  if (x == std::string::npos) return false;
  uint64_t a = 0, b = 0;
  // Only the first 'x' splits the text: "1x2x3" leaves "2x3" for the height, which is no number.
  if (!ParseU64(s.substr(0, x), a) || !ParseU64(s.substr(x + 1), b)) return false;
  // The range is checked while the sides are still 64 bits wide, so the casts below lose nothing;
  // w and h stay untouched on failure.
  if (a < 320 || b < 320 || a > 7680 || b > 7680) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}
// The file itself may be new, but its folder must be there: a typo in the folder would
// otherwise scatter stores and pictures into fresh directories nobody looks in.
bool ParentFolderExists(const std::string& flag, const std::string& path, std::string& err) {
  namespace fs = std::filesystem;
  const fs::path parent = fs::path(path).parent_path();
  // A bare name such as "shot.png" has no parent part and means the current folder.
  if (parent.empty()) return true;
  std::error_code ec;
  // The error_code form reports a failed lookup as false instead of throwing.
  if (fs::is_directory(parent, ec)) return true;
  // Asked only to word the message: a plain file standing where the folder should be is told apart
  // from nothing at all.
  const bool exists = fs::exists(parent, ec);
  err = flag + " " + path + ": the folder '" + parent.string() + "' " +
        (exists ? "is not a folder" : "does not exist");
  return false;
}
}  // namespace

// A flag given twice keeps its last value. Fields whose flags are absent keep what the caller
// passed in.
bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& o, std::string& err) {
  o.args = args;
  std::vector<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Keeps the flags but not their values, which value() steps over. The replay check below needs
    // this list, as the options cannot show that "--scene menu" was typed when menu is the
    // default.
    given.push_back(a);
    // A flag's value never starts with "--": `--prefs --headless` lacks the path. An empty
    // value (`--prefs ""`) is a missing one too.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
        err = a + " needs a value";
        return false;
      }
      // Moves the loop's own index, so the value is not read as a flag on the next pass; a still
      // refers to the flag and can name it in messages.
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--online") {
      o.online = true;
    } else if (a == "--editor") {
      o.editor = true;
    } else if (a == "--fps") {
      o.fps = true;
    } else if (a == "--debug-draw") {
      o.debugDraw = true;
    } else if (a == "--touch-input") {
      o.touchInput = true;
    } else if (a == "--help" || a == "-h") {
      // Only noted: the walk goes on, so an unknown option after --help is still an error.
      o.help = true;
    } else if (a == "--seconds") {
      if (!value(v)) return false;
      // A negative number is refused because the field uses one to mean no limit; 0 is accepted.
      if (!ParseDouble(v, o.seconds) || o.seconds < 0) {
        err = "--seconds needs a number of seconds >= 0, got '" + v + "'";
        return false;
      }
    } else if (a == "--scene") {
      if (!value(v)) return false;
      if (v != "menu" && v != "game") {
        err = "--scene must be menu or game, got '" + v + "'";
        return false;
      }
      o.scene = v;
    } else if (a == "--lang") {
      if (!value(v)) return false;
      if (v != "en" && v != "ru") {
        err = "--lang must be en or ru, got '" + v + "'";
        return false;
      }
      o.lang = v;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // Parsed into a local first, so o.seed is set only by a good value and an absent flag stays
      // distinct from "--seed 0".
      uint64_t s;
      if (!ParseU64(v, s)) {
        err = "--seed needs a whole number >= 0, got '" + v + "'";
        return false;
      }
      o.seed = s;
    } else if (a == "--prefs") {
      // The value has to be read before the folder check, which looks at the path just stored.
      if (!value(o.prefsPath) || !ParentFolderExists(a, o.prefsPath, err)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot) || !ParentFolderExists(a, o.screenshot, err)) return false;
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!ParseSize(v, o.width, o.height)) {
        err = "--size needs WIDTHxHEIGHT with each side 320..7680, got '" + v + "'";
        return false;
      }
    } else if (a == "--render-scale") {
      if (!value(v)) return false;
      char* end = nullptr;
      const float f = std::strtof(v.c_str(), &end);
      // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
      // end test refuses trailing text such as "0.5x".
      if (v.empty() || *end != '\0' || !(f >= 0.25f && f <= 1.f)) {
        err = "--render-scale needs a number from 0.25 to 1, got '" + v + "'";
        return false;
      }
      o.renderScale = f;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--assets") {
      if (!value(o.assets)) return false;
    } else if (a == "--record") {
      if (!value(o.record) || !ParentFolderExists(a, o.record, err)) return false;
    } else if (a == "--no-record") {
      o.noRecord = true;
    } else if (a == "--replay") {
      if (!value(o.replay)) return false;
    } else if (a == "--replay-cut") {
      o.replayCut = true;
    } else if (a == "--no-hash-check") {
      o.noHashCheck = true;
    } else {
      err = "unknown option '" + a + "'";
      return false;
    }
  }
  if (!o.record.empty() && o.noRecord) {
    err = "--record and --no-record contradict each other";
    return false;
  }
  if ((o.replayCut || o.noHashCheck) && o.replay.empty()) {
    // With both flags given and no --replay, the message names --replay-cut alone.
    err = std::string(o.replayCut ? "--replay-cut" : "--no-hash-check") + " needs --replay FILE";
    return false;
  }
  if (!o.replay.empty()) {
    // A replay takes these from the record's side, so even a value equal to the recorded one is
    // refused.
    for (const char* fixed : {"--scene", "--seed", "--lang", "--offline", "--online", "--editor",
                              "--prefs", "--size", "--record"}) {
      if (std::find(given.begin(), given.end(), fixed) != given.end()) {
        err = std::string(fixed) + " cannot be given with --replay: the record fixes it";
        return false;
      }
    }
    if (o.touchInput) {
      err = "--touch-input cannot be given with --replay: a replay's input is the record's";
      return false;
    }
  }
  return true;
}

}  // namespace vigil
