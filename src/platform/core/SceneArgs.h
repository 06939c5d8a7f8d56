#pragma once
// What a scene load carries to the scene it puts in place: named values (text; whole numbers
// through SetInt/GetInt) that the new scene's objects read from their Awake on through
// Engine::sceneArgs(). They belong to that one load: the next load replaces them, and a load
// given none leaves them empty, so a value never reaches a later scene by accident. A load that
// fails keeps the old scene and its arguments.
//
//   engine.LoadScene("game", SceneArgs().SetInt("RestartQuest", 1));
//   if (Engine::Current().sceneArgs().Has("RestartQuest")) ...
#include <charconv>
#include <map>
#include <string>
#include <string_view>

namespace vigil {

class SceneArgs {
 public:
  // Sets (or replaces) `key`.
  SceneArgs& Set(std::string_view key, std::string value) {
    _values[std::string(key)] = std::move(value);
    return *this;
  }
  SceneArgs& SetInt(std::string_view key, int value) { return Set(key, std::to_string(value)); }

  bool Has(std::string_view key) const { return _values.find(key) != _values.end(); }
  // The value of `key`, or `fallback` when it is not set.
  std::string Get(std::string_view key, std::string fallback = {}) const {
    auto it = _values.find(key);
    return it == _values.end() ? fallback : it->second;
  }
  // The value of `key` as a whole number, or `fallback` when it is not set or is not one whole
  // number in int's range ("12", "-3"; not "1.5", " 7", "7 apples").
  int GetInt(std::string_view key, int fallback = 0) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    const std::string& text = it->second;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? value
                                                                                  : fallback;
  }
  bool empty() const { return _values.empty(); }
  size_t size() const { return _values.size(); }

 private:
  std::map<std::string, std::string, std::less<>> _values;
};

}  // namespace vigil
