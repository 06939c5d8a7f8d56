#pragma once
// Parses the text of a JSON data file (scene, template, project settings, animator controller,
// clip, mesh, material) without throwing and within fixed limits, so that no file, however
// malformed, can crash the game or take more than time linear in its size.
//
// Limits a data file must keep:
// - lists and objects nest at most kMaxJsonDepth deep (the game's own files stay below 40);
// - every number is finite as a double (`1e999` is refused where it is written).
// Readers of the parsed value still check the range of what they store (a float field refuses
// `1e300`; see ToFloat below).
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vigil {

using Json = nlohmann::json;

constexpr int kMaxJsonDepth = 128;

// One step from the root of a document to a value: an object key or a list index.
struct JsonStep {
  std::string key;   // empty for a list item
  size_t index = 0;  // for a list item
  bool isIndex = false;
};

struct JsonError {
  size_t line = 0, col = 0;    // 1-based, where the fault starts
  std::string what;            // "number out of range '1e999'", "syntax error while ...", ...
  std::vector<JsonStep> path;  // to the value being read when the fault was found
};

// False and `e` filled when the text is not a JSON document within the limits; `out` then
// holds the part read before the fault (names of enclosing objects, for messages), or null
// when the nesting was refused before reading. A key given twice in one object keeps its later
// value; with `duplicates`, each repeat is added there (line, column, the path to the key).
bool ParseJson(std::string_view text, Json& out, JsonError& e,
               std::vector<JsonError>* duplicates = nullptr);

// "gravity[1]", "objects[0].components[2].speed".
std::string JsonPathString(const std::vector<JsonStep>& path, size_t from = 0);

// "<label>:<line>:<col>: field '<path>': <what>" (the field part only when there is a path).
std::string FormatJsonError(const std::string& label, const JsonError& e);

// Parses `text` and formats any fault with FormatJsonError; the usual entry for readers that
// have no better way to name where a fault sits. A repeated key is logged as a warning in the
// same form.
bool ParseJsonText(std::string_view text, const std::string& label, Json& out, std::string& err);

// A number that fits a float (finite, magnitude at most FLT_MAX); false for anything else,
// including non-numbers.
bool ToFloat(const Json& j, float& out);

}  // namespace vigil
