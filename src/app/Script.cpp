/*
 * Turns script text into a checked list of commands, then plays that list through hooks as time
 * moves on. LoadScript reads a bounded amount of a file and hands it to ParseScript, which settles
 * word counts, number ranges and block pairing up front, so the runner uses them without checking
 * again. ScriptRunner::Step runs commands in order until a wait holds it back; it handles wait,
 * repeat and until itself and passes the rest to Run. Expect and until share Lookup and
 * CompareJson. A failed command makes Step return false, with the reason kept for failure().
 */
#include "app/Script.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace vigil {
namespace {

struct Token {
  std::string text;
  size_t col;  // 1-based
};

// Splits a line into words; a "quoted string" is one word (quotes kept). False on an open quote.
bool Tokenize(const std::string& line, std::vector<Token>& out, size_t& badCol) {
  size_t i = 0;
  while (i < line.size()) {
    // A carriage return counts as blank, so a script with CRLF line ends reads the same.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    // Seen only where a word could start: `a#b` stays one word, while `a #b` is the word a and a
    // comment.
    if (line[i] == '#') break;
    size_t start = i;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
      // The loop above steps over a backslash together with the character after it, so an escaped
      // quote does not close the string. That step can carry i past the end, hence >= and not ==.
      if (i >= line.size()) {
        badCol = start + 1;
        return false;
      }
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    }
    // The quotes stay in the word so that ParseValue can tell the string "5" from the number 5.
    out.push_back({line.substr(start, i - start), start + 1});
  }
  return true;
}

// OutOfRange is kept apart from NotANumber so that 1e999 is reported as an error instead of
// passing for a bare word.
enum class NumberRead { Ok, NotANumber, OutOfRange };

// Script numbers end up in floats (axes, degrees, positions) or seconds; one range for all.
NumberRead ToNumber(const std::string& s, double& v) {
  const char* b = s.data();
  const char* e = b + s.size();
  // std::from_chars accepts a minus sign but no plus, so the plus is stepped over here.
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  // The whole word must be used up: 12abc is not a number. The second test catches an empty word
  // and a lone plus.
  if (p != e || b == e) return NumberRead::NotANumber;
  if (ec == std::errc::result_out_of_range) return NumberRead::OutOfRange;
  // std::from_chars also reads inf and nan; refusing them here leaves them as plain words.
  if (ec != std::errc() || !std::isfinite(v)) return NumberRead::NotANumber;
  // 1e39 fits a double but not a float, and Run casts most of these values to float, so it is
  // refused while parsing.
  return std::fabs(v) <= static_cast<double>(FLT_MAX) ? NumberRead::Ok : NumberRead::OutOfRange;
}

// Tries a number, then the three keywords, then a quoted string; what is left is a bare word. ok
// turns false only for a number out of range or a quoted string that is not valid JSON.
nlohmann::json ParseValue(const std::string& s, bool& ok) {
  ok = true;
  double d;
  switch (ToNumber(s, d)) {
    case NumberRead::Ok: return d;
    case NumberRead::OutOfRange: ok = false; return nullptr;
    case NumberRead::NotANumber: break;
  }
  if (s == "true") return true;
  if (s == "false") return false;
  if (s == "null") return nullptr;
  if (!s.empty() && s.front() == '"') {
    // With exceptions turned off, a bad escape gives a discarded value, which is_string() reports
    // as false.
    auto j = nlohmann::json::parse(s, nullptr, false);
    ok = j.is_string();
    return j;
  }
  return s;
}

}  // namespace

bool ParseScript(const std::string& text, const std::string& label, std::vector<ScriptCommand>& out,
                 std::string& err) {
  using K = ScriptCommand::Kind;
  struct CommandShape {
    const char* name;
    K kind;
    int args;  // expected word count after the command
  };
  static const CommandShape kCommands[] = {{"wait", K::Wait, 1},         {"tap", K::Tap, 1},     {"press", K::Press, 1},
                                {"release", K::Release, 1},   {"slide", K::Slide, 2},   {"drag", K::Drag, 3},   {"stick", K::Stick, 2}, {"look", K::Look, 2},
                                {"key", K::Key, 1},           {"teleport", K::Teleport, 3},
                                {"expect", K::Expect, 3},     {"dump", K::Dump, 1},   {"screenshot", K::Screenshot, 1},
                                {"quit", K::Quit, 0},         {"repeat", K::Repeat, 1}, {"until", K::Until, 3}};
  std::vector<ScriptCommand> cmds;
  std::vector<size_t> open;  // repeat commands not yet closed, innermost last
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // Reads lineNo by reference when called, so a check that blames an earlier line sets lineNo
  // first. It returns false so that callers can return its result directly.
  auto fail = [&](size_t col, const std::string& what) {
    err = label + ":" + std::to_string(lineNo) + ":" + std::to_string(col) + ": " + what;
    return false;
  };
  if (text.size() > kMaxScriptBytes) {
    err = label + ": the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
    return false;
  }
  // Pushed and popped together with `open`, so back() of both speaks of the same block.
  std::vector<bool> blockWaits;  // by open repeat: a wait > 0 s lies inside it
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.size() > kMaxScriptLine) {
      return fail(kMaxScriptLine + 1,
                  "line longer than " + std::to_string(kMaxScriptLine) + " characters");
    }
    std::vector<Token> words;
    size_t badCol = 0;
    if (!Tokenize(line, words, badCol)) return fail(badCol, "unterminated quoted string");
    if (words.empty()) continue;
    const CommandShape* shape = nullptr;
    for (const CommandShape& s : kCommands) {
      if (words[0].text == s.name) shape = &s;
    }
    if (!shape) return fail(words[0].col, "unknown command " + Log::Quote(words[0].text, 40));
    int given = static_cast<int>(words.size()) - 1;
    // Past this check the word count is exact, which is what lets the cases below index words[1]
    // to words[3] without a test.
    if (given != shape->args) {
      // Points at the first extra word, or just past the line's end when words are missing: column
      // 8 for `wait 1 2`, column 5 for a bare `wait`.
      size_t col = given > shape->args ? words[static_cast<size_t>(shape->args) + 1].col : line.size() + 1;
      return fail(col, std::string(shape->name) + " takes " + std::to_string(shape->args) + " argument" +
                           (shape->args == 1 ? "" : "s") + ", got " + std::to_string(given));
    }
    ScriptCommand c;
    // Only until overwrites this, so the check after the switch lets other commands through.
    bool blockWaited = true;
    c.kind = shape->kind;
    c.line = lineNo;
    c.text = line;
    auto number = [&](size_t idx, double& v) {
      switch (ToNumber(words[idx].text, v)) {
        case NumberRead::Ok: return true;
        case NumberRead::OutOfRange:
          return fail(words[idx].col, "number out of range " + Log::Quote(words[idx].text, 40));
        case NumberRead::NotANumber: break;
      }
      return fail(words[idx].col, "expected a number, got " + Log::Quote(words[idx].text, 40));
    };
    switch (c.kind) {
      case K::Wait:
        // "wait end": the rest runs when the run ends (a replay's last frame), never before.
        if (words[1].text == "end") {
          // An infinite deadline holds Step at any finite time; only a Step called with infinite
          // time gets past it.
          c.numbers[0] = std::numeric_limits<double>::infinity();
          if (!blockWaits.empty()) blockWaits.back() = true;
          break;
        }
        if (!number(1, c.numbers[0])) return false;
        if (c.numbers[0] < 0) return fail(words[1].col, "wait needs seconds >= 0");
        // `wait 0` is legal, but Step carries on within the same call, so it does not count as a
        // wait for the block.
        if (c.numbers[0] > 0 && !blockWaits.empty()) blockWaits.back() = true;
        break;
      case K::Slide:
        c.arg = words[1].text;
        if (!number(2, c.numbers[0])) return false;
        if (c.numbers[0] < 0 || c.numbers[0] > 1) return fail(words[2].col, "slide needs a fraction 0..1");
        break;
      case K::Drag:
        c.arg = words[1].text;
        for (size_t k = 0; k < 2; ++k) {
          if (!number(k + 2, c.numbers[k])) return false;
          if (c.numbers[k] < -1 || c.numbers[k] > 1) return fail(words[k + 2].col, "drag moves by -1..1 of the screen");
        }
        break;
      case K::Stick:
        for (size_t k = 0; k < 2; ++k) {
          if (!number(k + 1, c.numbers[k])) return false;
          if (c.numbers[k] < -1 || c.numbers[k] > 1) return fail(words[k + 1].col, "stick axes are -1..1");
        }
        break;
      case K::Look:
        for (size_t k = 0; k < 2; ++k) {
          if (!number(k + 1, c.numbers[k])) return false;
        }
        break;
      case K::Teleport:
        for (size_t k = 0; k < 3; ++k) {
          if (!number(k + 1, c.numbers[k])) return false;
        }
        break;
      case K::Repeat:
        if (!number(1, c.numbers[0])) return false;
        // The bound and the whole-number test keep the cast to int in ScriptRunner::Until exact.
        if (c.numbers[0] < 1 || c.numbers[0] != std::floor(c.numbers[0]) || c.numbers[0] > 1e6) {
          return fail(words[1].col, "repeat needs a whole count 1..1000000");
        }
        // This command is appended after the switch, so the current size is the index it will
        // have.
        open.push_back(cmds.size());
        blockWaits.push_back(false);
        break;
      case K::Until:
        if (open.empty()) return fail(words[0].col, "until without repeat");
        blockWaited = blockWaits.back();
        blockWaits.pop_back();
        // If the inner block has no wait of its own, parsing fails below anyway, so marking the
        // outer one does no harm.
        if (!blockWaits.empty()) blockWaits.back() = true;  // the outer block waits through it
        c.block = open.back();
        open.pop_back();
        // The condition of until has the same three words as expect and is read by the same code.
        [[fallthrough]];
      case K::Expect: {
        c.arg = words[1].text;
        c.op = words[2].text;
        static const char* kOps[] = {"==", "!=", "<", "<=", ">", ">="};
        bool known = false;
        for (const char* op : kOps) known = known || c.op == op;
        if (!known)
          return fail(words[2].col,
                      "unknown comparison " + Log::Quote(c.op, 20) + " (use == != < <= > >=)");
        bool ok;
        double d;
        // ParseValue would refuse this number too, but only as a malformed value; asking first
        // gives the clearer message.
        if (ToNumber(words[3].text, d) == NumberRead::OutOfRange) {
          return fail(words[3].col, "number out of range " + Log::Quote(words[3].text, 40));
        }
        c.value = ParseValue(words[3].text, ok);
        if (!ok) return fail(words[3].col, "malformed value " + Log::Quote(words[3].text, 40));
        break;
      }
      case K::Tap:
      case K::Press:
      case K::Release:
      case K::Key:
      case K::Dump:
      case K::Screenshot:
        c.arg = words[1].text;
        // A quoted name is decoded as a JSON string, so it may hold spaces or a '#'. A bare one is
        // taken as typed: `tap 5` means the name "5".
        if (!c.arg.empty() && c.arg.front() == '"') {
          bool ok;
          nlohmann::json name = ParseValue(c.arg, ok);
          if (!ok || !name.is_string())
            return fail(words[1].col, "malformed quoted name " + Log::Quote(c.arg, 40));
          c.arg = name.get<std::string>();
        }
        break;
      case K::Quit:
        break;
    }
    if (!blockWaited) {
      // The fault is found at the until but reported at its repeat, so the line number moves back.
      lineNo = cmds[c.block].line;
      return fail(
          cmds[c.block].text.find_first_not_of(" \t") + 1,
          "repeat block without a wait of more than 0 s: every pass would run in one frame");
    }
    cmds.push_back(std::move(c));
  }
  if (!open.empty()) {
    // The last entry is the innermost block still open, so that is the repeat named.
    const ScriptCommand& unclosed = cmds[open.back()];
    lineNo = unclosed.line;
    return fail(unclosed.text.find_first_not_of(" \t") + 1, "repeat without until");
  }
  // `out` is written only here, so a failed parse leaves the caller's list as it was.
  out = std::move(cmds);
  return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& err) {
  std::error_code ec;
  // Opening a folder can succeed on some platforms and fail only at the read, so it is told apart
  // first.
  if (std::filesystem::is_directory(path, ec)) {
    err = path + ": is a folder, not a script";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    err = path + ": cannot open";
    return false;
  }
  // Read no more than the limit allows (the "file" may be endless, like /dev/zero).
  std::string text(kMaxScriptBytes + 1, '\0');
  // The one byte over the limit lets ParseScript see that a file is too long, instead of accepting
  // a cut script.
  f.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Reaching the end early sets the eof and fail bits, which is normal for a shorter file; only
  // the bad bit means a read error.
  if (f.bad()) {
    err = path + ": cannot read";
    return false;
  }
  text.resize(static_cast<size_t>(f.gcount()));
  return ParseScript(text, path, out, err);
}

nlohmann::json LookupPath(const nlohmann::json& doc, const std::string& path) {
  const nlohmann::json* cur = &doc;
  size_t start = 0;
  // The <= lets an empty last part through: `a.` looks for the key "" inside a.
  while (start <= path.size()) {
    size_t dot = path.find('.', start);
    std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (cur->is_object()) {
      auto it = cur->find(part);
      // A missing key and a stored null give the same answer, so `expect x == null` holds for
      // both.
      if (it == cur->end()) return nullptr;
      cur = &*it;
    } else if (cur->is_array()) {
      size_t idx = 0;
      auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), idx);
      // The whole part must be an index in range: with {"a":[7,8]}, `a.1` gives 8, while `a.2` and
      // `a.1x` give null.
      if (ec != std::errc() || p != part.data() + part.size() || idx >= cur->size()) return nullptr;
      cur = &(*cur)[idx];
    } else {
      return nullptr;
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // Returned by value, because ScriptRunner::Lookup passes a temporary dump that is gone after the
  // call.
  return *cur;
}

bool CompareJson(const nlohmann::json& a, const std::string& op, const nlohmann::json& e) {
  if (a.is_number() && e.is_number()) {
    double x = a.get<double>(), y = e.get<double>();
    // Stored floats come back through float precision; compare to a tolerance that size.
    double tol = 1e-4 * std::max(1.0, std::fabs(y));
    // The tolerance grows with the expected value: 0.0001 up to 1, but 0.2 at 2000, so 1999.9
    // equals 2000.
    bool eq = std::fabs(x - y) <= tol;
    if (op == "==") return eq;
    if (op == "!=") return !eq;
    // Strict comparisons must clear the tolerance: 1.99995 < 2 is false, because the two count as
    // equal.
    if (op == "<") return x < y && !eq;
    if (op == "<=") return x < y || eq;
    if (op == ">") return x > y && !eq;
    if (op == ">=") return x > y || eq;
    return false;
  }
  if (op == "==") return a == e;
  if (op == "!=") return a != e;
  return false;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, std::string label, ScriptHooks hooks)
    : _commands(std::move(commands)), _label(std::move(label)), _hooks(std::move(hooks)) {
  // One counter for each command, so a repeat's own index finds its counter; the other slots stay
  // unused.
  _passes.assign(_commands.size(), 0);
}

bool ScriptRunner::Step(double realTime) {
  _lastTime = realTime;
  // The small slack absorbs rounding in summed frame times, so a wait due on this frame does not
  // slip to the next.
  while (_next < _commands.size() && realTime + 1e-9 >= _waitUntil) {
    // _next moves on before the command runs, so Until can overwrite it to jump back. After a
    // failure it already stands past the failed line.
    const ScriptCommand& c = _commands[_next++];
    if (c.kind == ScriptCommand::Kind::Wait) {
      // Counted from the time of this step, not from the previous deadline. With steps every 0.4 s
      // from 0, two `wait 1` lines end at 1.2 and 2.4.
      _waitUntil = realTime + c.numbers[0];
      continue;
    }
    if (c.kind == ScriptCommand::Kind::Repeat) {
      // _next - 1 is the repeat's own index. The reset gives a nested block its full count again
      // on each outer pass.
      _passes[_next - 1] = 0;
      continue;
    }
    if (c.kind == ScriptCommand::Kind::Until) {
      if (!Until(c)) return false;
      continue;
    }
    if (!Run(c)) return false;
  }
  return true;
}

nlohmann::json ScriptRunner::Lookup(const std::string& path) const {
  if (_hooks.lookup) return _hooks.lookup(path);
  // With neither hook the value reads as null, and the comparison decides what that means.
  return _hooks.dump ? LookupPath(_hooks.dump(), path) : nlohmann::json();
}

bool ScriptRunner::Until(const ScriptCommand& c) {
  nlohmann::json actual = Lookup(c.arg);
  // _next already stands past the until, so returning true leaves the block.
  if (CompareJson(actual, c.op, c.value)) return true;
  const ScriptCommand& block = _commands[c.block];
  // A pass is counted only when the condition misses, so `repeat 3` fails on the third miss and
  // `repeat 1` never jumps back.
  if (++_passes[c.block] >= static_cast<int>(block.numbers[0])) {
    _failure = _label + ":" + std::to_string(c.line) + ": " + c.text + "\n  still " + c.arg + " " + actual.dump() +
               " after " + std::to_string(_passes[c.block]) + " passes";
    return false;
  }
  // Goes to the line after the repeat; landing on the repeat itself would reset the count and the
  // limit would never be reached.
  _next = c.block + 1;
  return true;
}

bool ScriptRunner::Run(const ScriptCommand& c) {
  using K = ScriptCommand::Kind;
  std::string err;
  auto fail = [&](const std::string& what) {
    _failure = _label + ":" + std::to_string(c.line) + ": " + c.text + "\n  " + what;
    return false;
  };
  // Puts its reason in the same err that a hook fills, so one fail(err) covers both a missing hook
  // and a refusing one.
  auto need = [&](const auto& hook, const char* what) {
    if (!hook) {
      err = std::string(what) + " is not available in this run";
      return false;
    }
    return true;
  };
  switch (c.kind) {
    case K::Wait: return true;
    case K::Tap:
      if (!need(_hooks.tap, "tap") || !_hooks.tap(c.arg, err)) return fail(err);
      return true;
    case K::Press:
      if (!need(_hooks.press, "press") || !_hooks.press(c.arg, err)) return fail(err);
      return true;
    case K::Release:
      if (!need(_hooks.release, "release") || !_hooks.release(c.arg, err)) return fail(err);
      return true;
    case K::Slide:
      if (!need(_hooks.slide, "slide") || !_hooks.slide(c.arg, static_cast<float>(c.numbers[0]), err))
        return fail(err);
      return true;
    case K::Drag:
      if (!need(_hooks.drag, "drag") ||
          !_hooks.drag(c.arg, static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]), err))
        return fail(err);
      return true;
    case K::Stick:
      // Unlike tap, stick and look pass without effect when their hook is missing.
      if (_hooks.stick && !_hooks.stick(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]), err))
        return fail(err);
      return true;
    case K::Look:
      if (_hooks.look && !_hooks.look(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]), err))
        return fail(err);
      return true;
    case K::Key:
      if (!need(_hooks.key, "key") || !_hooks.key(c.arg, err)) return fail(err);
      return true;
    case K::Teleport:
      if (!need(_hooks.teleport, "teleport") ||
          !_hooks.teleport(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]),
                           static_cast<float>(c.numbers[2]), err)) {
        return fail(err);
      }
      return true;
    case K::Expect: {
      nlohmann::json actual = Lookup(c.arg);
      if (!CompareJson(actual, c.op, c.value)) {
        return fail("expected " + c.arg + " " + c.op + " " + c.value.dump() + ", actual " + actual.dump());
      }
      return true;
    }
    case K::Dump: {
      if (!_hooks.dump) return fail("dump is not available in this run");
      std::ofstream f(c.arg, std::ios::binary | std::ios::trunc);
      if (!f) return fail("cannot write the dump " + c.arg + ": " + std::strerror(errno));
      f << _hooks.dump().dump(2) << "\n";
      f.close();  // a full disk shows only when the buffer goes out
      if (f.fail()) return fail("cannot write the dump " + c.arg + ": " + std::strerror(errno));
      return true;
    }
    case K::Screenshot:
      if (!need(_hooks.screenshot, "screenshot") || !_hooks.screenshot(c.arg, err)) return fail(err);
      return true;
    case K::Quit:
      // With no quit hook the line does nothing and still succeeds.
      if (_hooks.quit) _hooks.quit();
      return true;
    case K::Repeat:
    case K::Until:
      return true;  // the runner's own steps
  }
  return true;
}

}  // namespace vigil
