#pragma once
// Input scripts: plain text, one command a line, '#' starts a comment.
//   wait S | tap NAME | press NAME | release NAME | slide NAME T | stick H V | look DX DY | key NAME
//   teleport X Y Z | expect PATH OP VALUE | dump FILE | screenshot FILE | quit
//   repeat N ... until PATH OP VALUE
// PATH walks the state dump with '.' (array items by number); OP is == != < <= > >=; VALUE is
// a number, true/false/null, a "quoted string" or a bare word (a string).
// repeat N ... until: the lines between run again until the condition (read like expect's)
// holds after a pass; after N passes without it the script fails naming the actual value.
// Blocks nest. "wait end" holds the rest until the run ends: a replay (--replay) runs it on the
// state its recording ended in; other runs never reach it.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vigil {

struct ScriptCommand {
  enum class Kind { Wait, Tap, Press, Release, Slide, Stick, Look, Key, Teleport, Expect, Dump, Screenshot, Quit, Repeat, Until };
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
  std::function<void(float h, float v)> stick;
  std::function<void(float dx, float dy)> look;
  std::function<bool(const std::string& key, std::string& err)> key;
  std::function<bool(float x, float y, float z, std::string& err)> teleport;
  std::function<nlohmann::json()> dump;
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
