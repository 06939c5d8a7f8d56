/*
 * Turns a mission's JSON text into checked data and answers stage lookups on it. FromJsonText
 * parses the text and passes each part through Reader, whose checks write one message to the
 * caller's err and return false, so the first fault ends the load. The result grows in a local
 * object that reaches the caller only after the last check. Text keys that name nothing are
 * gathered on the side and do not stop the load.
 */
#include "game/missions/GlobalQuestsData.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace vigil {

namespace {

// What a mission can mean: rewards from nothing to a million, stages numbered from 0, and a
// stage done after up to 10,000 of its events (one of 0 events never completes).
constexpr int kMaxReward = 1000000;
constexpr int kMaxIndex = 10000;
constexpr int kMaxEvents = 10000;

// Reads `j` under `path` ("Stages[2]") and builds every message from "<label>: <path>: ...".
class Reader {
 public:
  // Both references are kept, not copied, so the label and the error string must outlive the
  // reader.
  Reader(const std::string& label, std::string& err) : _label(label), _err(err) {}

  // Returns false in every case, so a check can report and leave in one statement. Path
  // "Reward.Gold" with "missing" under label "m.json" gives "m.json: Reward.Gold: missing".
  bool Fail(const std::string& path, const std::string& what) {
    _err = _label;
    _err += ": ";
    _err += path;
    _err += ": ";
    _err += what;
    return false;
  }

  // Rejects names outside `known`; a known field that is absent passes here and is left to the
  // code that reads it.
  bool Object(const Json& j, const std::string& path, std::initializer_list<const char*> known) {
    if (!j.is_object()) return Fail(path, std::string("expected an object, got ") + j.type_name());
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) return Fail(Join(path, it.key()), "unknown field");
    }
    return true;
  }

  // A whole number within lo..hi.
  bool Int(const Json& obj, const std::string& path, const char* key, int& out, int lo, int hi) {
    const std::string at = Join(path, key);
    auto it = obj.find(key);
    if (it == obj.end()) return Fail(at, "missing");
    if (!it->is_number())
      return Fail(at, std::string("expected a whole number, got ") + it->type_name());
    // Read as a double, so 5.0 passes as 5 while 5.5 fails, and a number too large for int is
    // refused by the range test before the cast.
    const double d = it->get<double>();
    if (d != std::floor(d)) return Fail(at, "expected a whole number");
    if (d < lo || d > hi) {
      return Fail(at, "number out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    out = static_cast<int>(d);
    return true;
  }

  // `optional`: a missing field leaves `out` empty.
  bool String(const Json& obj, const std::string& path, const char* key, std::string& out,
              bool optional = false) {
    const std::string at = Join(path, key);
    auto it = obj.find(key);
    // Fail runs, and writes the error, only for a required field. An optional field that is
    // present as null still fails the string test below.
    if (it == obj.end()) return optional || Fail(at, "missing");
    if (!it->is_string()) return Fail(at, std::string("expected a string, got ") + it->type_name());
    out = it->get<std::string>();
    return true;
  }

  // At the top level the path is empty and the key stands alone: "" and "Reward" give "Reward",
  // while "Stages[2]" and "Id" give "Stages[2].Id".
  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }

 private:
  const std::string& _label;
  std::string& _err;
};

bool ReadTitle(Reader& r, const Json& j, LocalizationManager::TextItems& out) {
  auto it = j.find("QuestName");
  if (it == j.end()) return r.Fail("QuestName", "missing");
  if (it->is_string()) {
    if (!LocalizationManager::TryParseTextItem(it->get<std::string>(), out)) {
      return r.Fail("QuestName", Log::Quote(it->get<std::string>()) + " is no text key");
    }
    return true;
  }
  // Takes JSON integers only: 3.0, which Int would accept, falls through to the type error at the
  // end.
  if (it->is_number_integer()) {
    const auto n = it->get<long long>();
    // Tested at full width before the cast, so a large number cannot be cut down to some valid
    // key.
    if (n < 0 || n >= LocalizationManager::TextItemCount)
      return r.Fail("QuestName", "no text key has this number");
    out = static_cast<LocalizationManager::TextItems>(n);
    return true;
  }
  return r.Fail("QuestName",
                std::string("expected a text key name or number, got ") + it->type_name());
}

// A DialogText/TipText that reads as a key (2 or more characters) must name one.
void CheckKey(const std::string& label, const std::string& at, const std::string& value,
              std::vector<std::string>* warnings) {
  LocalizationManager::TextItems item;
  // Values of 0 or 1 character pass silently, which covers a missing field. `item` only gives the
  // parser somewhere to write.
  if (value.size() < 2 || LocalizationManager::TryParseTextItem(value, item) || !warnings) return;
  std::string w = label;
  w += ": ";
  w += at;
  w += ": ";
  w += Log::Quote(value);
  w += " is no text key; the stage shows none";
  warnings->push_back(std::move(w));
}

}  // namespace

// The pointer leads into Stages, so it holds only until that list is changed or destroyed.
const StageData* GlobalQuestsData::GetStageData(int questId, int stageId) const {
  for (const StageData& s : Stages) {
    if (s.QuestId == questId && s.Id == stageId) return &s;
  }
  return nullptr;
}

int GlobalQuestsData::GetStagesCount(int questId) const {
  int n = 0;
  for (const StageData& s : Stages) n += s.QuestId == questId ? 1 : 0;
  return n;
}

bool GlobalQuestsData::FromJsonText(const std::string& text, const std::string& label,
                                    GlobalQuestsData& out, std::string& err,
                                    std::vector<std::string>* warnings) {
  // The shared reader keeps a malformed or absurdly nested file within fixed limits.
  Json j;
  if (!ParseJsonText(text, label, j, err)) return false;
  Reader r(label, err);
  if (!r.Object(j, "", {"Stages", "QuestName", "Reward"})) return false;
  GlobalQuestsData data;
  if (!ReadTitle(r, j, data.QuestName)) return false;

  auto reward = j.find("Reward");
  if (reward == j.end()) return r.Fail("Reward", "missing");
  if (!r.Object(*reward, "Reward", {"Gold", "Exp"}) ||
      !r.Int(*reward, "Reward", "Gold", data.Reward.Gold, 0, kMaxReward) ||
      !r.Int(*reward, "Reward", "Exp", data.Reward.Exp, 0, kMaxReward)) {
    return false;
  }

  auto stages = j.find("Stages");
  if (stages == j.end()) return r.Fail("Stages", "missing");
  if (!stages->is_array())
    return r.Fail("Stages", std::string("expected a list, got ") + stages->type_name());
  // Kept apart from the caller's list, so a load that fails at a later stage adds no warnings.
  std::vector<std::string> found;
  for (size_t i = 0; i < stages->size(); ++i) {
    const Json& s = (*stages)[i];
    const std::string at = "Stages[" + std::to_string(i) + "]";
    StageData d;
    // The chain stops at its first failure, so err describes that field. Object comes first
    // because the readers after it look up keys in `s`.
    if (!r.Object(s, at, {"QuestId", "Id", "DialogText", "TipText", "EventType", "EventsCount"}) ||
        !r.Int(s, at, "QuestId", d.QuestId, 0, kMaxIndex) ||
        !r.Int(s, at, "Id", d.Id, 0, kMaxIndex) ||
        !r.String(s, at, "DialogText", d.DialogText, true) ||
        !r.String(s, at, "TipText", d.TipText, true) ||
        !r.String(s, at, "EventType", d.EventType) ||
        !r.Int(s, at, "EventsCount", d.EventsCount, 0, kMaxEvents)) {
      return false;
    }
    // Both texts are checked before `d` is moved into the list, which gives its strings away.
    CheckKey(label, at + ".DialogText", d.DialogText, &found);
    CheckKey(label, at + ".TipText", d.TipText, &found);
    data.Stages.push_back(std::move(d));
  }
  out = std::move(data);
  // Appends, so warnings the caller gathered from other files stay in the list.
  if (warnings) warnings->insert(warnings->end(), found.begin(), found.end());
  return true;
}

}  // namespace vigil
