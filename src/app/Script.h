#pragma once
// Input scripts: plain text, one command a line, '#' starts a comment.
//   wait S | tap NAME | press NAME | release NAME | slide NAME T | drag NAME DX DY | stick H V
//   look DX DY | key NAME
//   teleport X Y Z | expect PATH OP VALUE | dump FILE | screenshot FILE | quit
//   repeat N ... until PATH OP VALUE
// PATH walks the state dump with '.' (array items by number); OP is == != < <= > >=; VALUE is
// a number, true/false/null, a "quoted string" or a bare word (a string).
// repeat N ... until: the lines between run again until the condition (read like expect's)
// holds after a pass; after N passes without it the script fails naming the actual value.
// Blocks nest. A block must hold a wait of more than 0 s (directly or in a nested block):
// without one every pass would run inside the same frame and nothing could change.
// A script is at most kMaxScriptBytes long, each line at most kMaxScriptLine characters.
// "wait end" holds the rest until the run ends: a replay (--replay) runs it on the state its
// recording ended in; other runs never reach it.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vigil {

inline constexpr size_t kMaxScriptBytes = size_t{1} << 20;
inline constexpr size_t kMaxScriptLine = 4096;

// Reads the script file at `path` (a regular file or a device; never more than
// kMaxScriptBytes + 1 bytes of it) and parses it. False + err naming the path and the fault.
bool LoadScript(const std::string& path, std::vector<struct ScriptCommand>& out, std::string& err);

struct ScriptCommand {
  enum class Kind { Wait, Tap, Press, Release, Slide, Drag, Stick, Look, Key, Teleport, Expect, Dump, Screenshot, Quit, Repeat, Until };
  Kind kind;
  int line = 0;
  std::string text;  // the line as written, for messages
  std::string arg;   // NAME, FILE, PATH
  std::string op;    // expect, until
  nlohmann::json value;  // expect, until
  size_t block = 0;  // until: the index of its repeat
  double numbers[3] = {0, 0, 0};
};

// False + err "LABEL:LINE:COL: what" on the first malformed line.
bool ParseScript(const std::string& text, const std::string& label, std::vector<ScriptCommand>& out,
                 std::string& err);

// Compares `actual` with `expected` under `op`; numbers compare as numbers, anything else
// only with == and !=.
bool CompareJson(const nlohmann::json& actual, const std::string& op, const nlohmann::json& expected);
// The value at a dotted PATH of `doc`, or null when absent.
nlohmann::json LookupPath(const nlohmann::json& doc, const std::string& path);

// What script commands act through; each returns false + err when it cannot act.
struct ScriptHooks {
  std::function<bool(const std::string& name, std::string& err)> tap, press, release;
  std::function<bool(const std::string& name, float fraction, std::string& err)> slide;
  // A finger down on the widget's centre, moved by (dx, dy) fractions of the screen's width and
  // height (y up), lifted there.
  std::function<bool(const std::string& name, float dx, float dy, std::string& err)> drag;
  std::function<bool(float h, float v, std::string& err)> stick;
  std::function<bool(float dx, float dy, std::string& err)> look;
  std::function<bool(const std::string& key, std::string& err)> key;
  std::function<bool(float x, float y, float z, std::string& err)> teleport;
  std::function<nlohmann::json()> dump;
  // The value at a dotted path, building only the part of the dump it lies in (expect, until);
  // without it the whole dump is built.
  std::function<nlohmann::json(const std::string& path)> lookup;
  std::function<bool(const std::string& file, std::string& err)> screenshot;
  std::function<void()> quit;
};

class ScriptRunner {
 public:
  ScriptRunner(std::vector<ScriptCommand> commands, std::string label, ScriptHooks hooks);
  // Runs the commands due at `realTime` (seconds of frames since start). False when a command
  // failed: failure() then tells which line and why (exit status 1).
  bool Step(double realTime);
  bool finished() const { return _next >= _commands.size() && _waitUntil <= _lastTime; }
  const std::string& failure() const { return _failure; }

 private:
  bool Run(const ScriptCommand& c);
  nlohmann::json Lookup(const std::string& path) const;
  // After a pass of a repeat block: back to its first line, on past it, or a failure.
  bool Until(const ScriptCommand& c);
  std::vector<ScriptCommand> _commands;
  std::string _label;
  ScriptHooks _hooks;
  size_t _next = 0;
  std::vector<int> _passes;  // by repeat command: passes run since it was entered
  double _waitUntil = 0;
  double _lastTime = 0;
  std::string _failure;
};

}  // namespace vigil
