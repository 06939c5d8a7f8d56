#include "platform/core/JsonText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/core/Log.h"

namespace vigil {

namespace {

size_t LineCol(std::string_view text, size_t pos, size_t& col) {
  size_t line = 1;
  col = 1;
  for (size_t i = 0; i < pos && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return line;
}

// The parser below is iterative, but much that reads a document afterwards (the scene
// builder, copies, dumps) recurses, so the nesting is refused before anything is built.
// Brackets inside strings do not count; on a text that is not JSON the count may be off,
// but only past the first fault, which the parser reports anyway.
bool NestingFits(std::string_view text, size_t& badPos) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxJsonDepth) {
        badPos = i;
        return false;
      }
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

// Builds the document like nlohmann's own DOM parser, and also knows the path to the value
// being read, so a fault can say which field it is in.
class Builder {
 public:
  explicit Builder(Json& root) : _root(root) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(Json::number_integer_t v) { return Put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& token) {
    // A literal with a digit other than 0 before its exponent that still reads as 0 lies below
    // the smallest double: refused like one past the largest, not taken as 0.
    if (v == 0 && token.find_first_of("123456789") < token.find_first_of("eE")) {
      _underflow = token;
      return false;
    }
    return Put(v);
  }
  bool string(Json::string_t& v) { return Put(std::move(v)); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool key(Json::string_t& k) {
    if (_open.back()->contains(k)) _duplicates = true;
    _keys.back() = std::move(k);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
    _failed = true;
    _position = position;
    _token = token;
    _id = ex.id;
    _message = ex.what();
    return false;
  }

  bool failed() const { return _failed || !_underflow.empty(); }
  bool hasDuplicates() const { return _duplicates; }

  void Describe(std::string_view text, JsonError& e) const {
    for (size_t i = 0; i < _open.size(); ++i) {
      if (_open[i]->is_array()) {
        // An outer list's current item is its last; the innermost one's is not placed yet.
        size_t n = _open[i]->size();
        e.path.push_back({std::string(), i + 1 < _open.size() && n > 0 ? n - 1 : n, true});
      } else {
        e.path.push_back({_keys[i], 0, false});
      }
    }
    size_t start = _position > 0 ? _position - 1 : 0;
    if (!_underflow.empty()) {
      // The parser gives no position to a value it took: the first such literal is it.
      start = text.find(_underflow);
      if (start == std::string_view::npos) start = 0;
      e.what = "number out of range '" + _underflow + "' (too small: it would read as 0)";
    } else if (_id == 406) {
      // Number overflow: the lexer stopped after the token; point at its first character.
      start = _position >= _token.size() ? _position - _token.size() : 0;
      e.what = "number out of range '" + _token + "'";
    } else {
      std::string what = _message;
      if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
      e.what = what;
      e.path.clear();  // a syntax fault is about the text, not a field
    }
    e.line = LineCol(text, start, e.col);
  }

 private:
  Json* Place(Json&& v) {
    if (_open.empty()) {
      _root = std::move(v);
      return &_root;
    }
    Json& top = *_open.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    Json& slot = top[_keys.back()];
    slot = std::move(v);
    return &slot;
  }
  template <class V>
  bool Put(V&& v) {
    Place(Json(std::forward<V>(v)));
    return true;
  }
  bool Open(Json&& container) {
    _open.push_back(Place(std::move(container)));
    _keys.emplace_back();
    return true;
  }
  bool Close() {
    _open.pop_back();
    _keys.pop_back();
    return true;
  }

  Json& _root;
  // Containers being filled, outermost first; each is an element of the one before it, which
  // is not changed while it is open, so the pointers stay valid.
  std::vector<Json*> _open;
  std::vector<std::string> _keys;  // the current key of each open object
  bool _failed = false;
  bool _duplicates = false;
  std::string _underflow;  // the literal that read as 0 though it is not
  size_t _position = 0;
  std::string _token, _message;
  int _id = 0;
};

// Finds where each repeated key of an object sits, with the path to it. Runs only on a valid
// document that has some (the parser noticed them), so it can skip what is not a key.
void LocateDuplicateKeys(std::string_view text, std::vector<JsonError>& out) {
  struct Frame {
    bool isObject;
    bool expectKey;
    size_t index = 0;
    std::string key;  // the current key
    std::vector<std::string> keys;
  };
  std::vector<Frame> frames;
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
    } else if (c == '{' || c == '[') {
      frames.push_back({c == '{', c == '{', 0, {}, {}});
    } else if (c == '}' || c == ']') {
      if (!frames.empty()) frames.pop_back();
    } else if (c == ',' && !frames.empty()) {
      Frame& f = frames.back();
      if (f.isObject) {
        f.expectKey = true;
      } else {
        ++f.index;
      }
    } else if (c == '"') {
      const size_t start = i;
      bool escaped = false;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') {
          escaped = true;
          ++i;
        }
      }
      if (frames.empty() || !frames.back().isObject || !frames.back().expectKey) continue;
      Frame& f = frames.back();
      std::string_view raw = text.substr(start, i + 1 - start);
      std::string key(raw.substr(1, raw.size() - 2));
      if (escaped) {
        Json decoded = Json::parse(raw, nullptr, false);
        if (decoded.is_string()) key = decoded.get<std::string>();
      }
      f.expectKey = false;
      f.key = key;
      if (std::find(f.keys.begin(), f.keys.end(), key) == f.keys.end()) {
        f.keys.push_back(std::move(key));
        continue;
      }
      JsonError e;
      e.line = line;
      e.col = start - lineStart + 1;
      for (const Frame& step : frames) {
        if (step.isObject) {
          e.path.push_back({step.key, 0, false});
        } else {
          e.path.push_back({std::string(), step.index, true});
        }
      }
      e.what = "duplicate key " + Log::Quote(f.key, 60) + ": the later value is used";
      out.push_back(std::move(e));
    }
  }
}

}  // namespace

bool ParseJson(std::string_view text, Json& out, JsonError& e, std::vector<JsonError>* duplicates) {
  out = nullptr;
  e = JsonError{};
  size_t badPos = 0;
  if (!NestingFits(text, badPos)) {
    e.line = LineCol(text, badPos, e.col);
    e.what = "lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  Builder b(out);
  bool ok = Json::sax_parse(text.begin(), text.end(), &b);
  if (ok && !b.failed()) {
    if (b.hasDuplicates() && duplicates) LocateDuplicateKeys(text, *duplicates);
    return true;
  }
  b.Describe(text, e);
  return false;
}

std::string JsonPathString(const std::vector<JsonStep>& path, size_t from) {
  std::string s;
  for (size_t i = from; i < path.size(); ++i) {
    if (path[i].isIndex) {
      // Appended piece by piece: g++ 12 sees a false overlap in "[" + std::string&&.
      s += '[';
      s += std::to_string(path[i].index);
      s += ']';
    } else {
      if (!s.empty()) s += '.';
      s += path[i].key;
    }
  }
  return s;
}

std::string FormatJsonError(const std::string& label, const JsonError& e) {
  std::string s = label + ":" + std::to_string(e.line) + ":" + std::to_string(e.col) + ": ";
  if (!e.path.empty()) s += "field '" + JsonPathString(e.path) + "': ";
  return s + e.what;
}

bool ParseJsonText(std::string_view text, const std::string& label, Json& out, std::string& err) {
  JsonError e;
  std::vector<JsonError> duplicates;
  if (ParseJson(text, out, e, &duplicates)) {
    for (const JsonError& d : duplicates) Log::Warning(FormatJsonError(label, d));
    return true;
  }
  err = FormatJsonError(label, e);
  out = nullptr;
  return false;
}

bool ToFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace vigil
