/*
 * Loads the text tables, then searches the mission, scene and template files for text references
 * that match no key. Only the table load can fail the start; what the search finds is logged as
 * errors. The checks append to one shared list and carry on, so a single start reports the
 * problems of all the files it could list.
 */
#include "game/GameTexts.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "game/interface/LocalizationManager.h"
#include "game/missions/GlobalQuestsData.h"
#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace vigil {

namespace {

namespace fs = std::filesystem;

// The .json files under `dir` of the authored assets (with `recursive`, also in its folders),
// as asset paths in name order, so findings come in the same order on every machine.
std::vector<std::string> JsonFiles(const Assets& assets, const std::string& dir, bool recursive) {
  std::vector<std::string> out;
  // No asset root, like a missing folder below, gives an empty list and no finding.
  if (assets.root().empty()) return out;
  const fs::path root(assets.root());
  // The error_code overloads keep file system errors from throwing; a walk that fails part way
  // returns the files gathered so far.
  std::error_code ec;
  if (!fs::is_directory(root / dir, ec)) return out;
  auto take = [&](const fs::directory_entry& e) {
    std::error_code fileEc;
    if (e.is_regular_file(fileEc) && e.path().extension() == ".json")
      out.push_back(e.path().lexically_relative(root).generic_string());
  };
  if (recursive) {
    for (fs::recursive_directory_iterator it(root / dir, ec), end; !ec && it != end;
         it.increment(ec))
      take(*it);
  } else {
    for (fs::directory_iterator it(root / dir, ec), end; !ec && it != end; it.increment(ec))
      take(*it);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void CheckMission(const std::string& file, const std::string& text,
                  std::vector<std::string>& findings) {
  // The parsed mission is thrown away; reading it is the check. Warnings are passed on whether or
  // not the read succeeded.
  GlobalQuestsData data;
  std::string err;
  std::vector<std::string> warnings;
  if (!GlobalQuestsData::FromJsonText(text, file, data, err, &warnings))
    findings.push_back(err + "; the mission does not run");
  for (std::string& w : warnings) findings.push_back(std::move(w));
}

// Walks a scene or template for TextLocalization components, naming each by the path of the
// named objects (and patch paths) it sits in.
void CheckLabels(const Json& j, const std::string& file, const std::string& path,
                 std::vector<std::string>& findings) {
  if (j.is_array()) {
    for (const Json& item : j) CheckLabels(item, file, path, findings);
    return;
  }
  if (!j.is_object()) return;
  // A copy for each object, so siblings do not see each other's names. A label "Title" inside
  // "Menu" is reported as "Menu/Title"; arrays add nothing to the path.
  std::string here = path;
  for (const char* step : {"name", "path"}) {
    auto it = j.find(step);
    if (it == j.end() || !it->is_string()) continue;
    if (!here.empty()) here += '/';
    here += it->get_ref<const std::string&>();
  }
  auto type = j.find("type");
  if (type != j.end() && type->is_string() && type->get<std::string>() == "TextLocalization") {
    auto item = j.find("TextItem");
    // A component without a TextItem is not reported.
    if (item != j.end()) {
      const std::string at = file + ": object " + Log::Quote(here) + ": TextLocalization.TextItem ";
      // The JSON type decides, not the value: 3.0 is a float and is reported, as is the string
      // "3".
      if (!item->is_number_integer()) {
        findings.push_back(at + "expected a text key number, got " + item->type_name());
      } else {
        // Read wide, so that a number too large for int is not cut down to one that looks like a
        // valid key. With 10 keys, 0 to 9 pass while -1 and 10 are reported.
        const long long n = item->get<long long>();
        if (n < 0 || n >= LocalizationManager::TextItemCount)
          findings.push_back(at + std::to_string(n) + " is no text key (0.." +
                             std::to_string(LocalizationManager::TextItemCount - 1) +
                             "); the label reads \"\"");
      }
    }
  }
  // Descends into every nested object and array whatever its key, so labels are found at any
  // depth, also inside patches.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it->is_structured()) CheckLabels(*it, file, here, findings);
  }
}

}  // namespace

void CheckTextUses(const Assets& assets, std::vector<std::string>& findings) {
  // An unreadable file becomes a finding of its own, and the caller goes on to the next file.
  auto read = [&](const std::string& file, std::string& text) {
    std::string err;
    if (assets.ReadText(file, text, err)) return true;
    findings.push_back(err);
    return false;
  };
  for (const std::string& file : JsonFiles(assets, "missions", false)) {
    std::string text;
    if (read(file, text)) CheckMission(file, text, findings);
  }
  std::vector<std::string> scenes = JsonFiles(assets, "scenes", false);
  for (std::string& t : JsonFiles(assets, "templates", true)) scenes.push_back(std::move(t));
  for (const std::string& file : scenes) {
    std::string text;
    if (!read(file, text)) continue;
    Json j;
    JsonError e;
    if (!ParseJson(text, j, e)) {
      findings.push_back(FormatJsonError(file, e) + "; its labels are not checked");
      continue;
    }
    CheckLabels(j, file, "", findings);
  }
}

bool LoadGameTexts(const Assets& assets, std::vector<std::string>& faults) {
  // Returns before the search, so after a failed load the caller gets only the table faults.
  if (!LocalizationManager::Load(assets, faults)) return false;
  std::vector<std::string> findings;
  CheckTextUses(assets, findings);
  // Findings go to the log and not into `faults`, so a true result does not mean that there were
  // none.
  for (const std::string& f : findings) Log::Error("texts: " + f);
  return true;
}

}  // namespace vigil
