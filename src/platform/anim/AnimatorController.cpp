/*
 * Turns controller JSON into a checked, index-based controller. FromJson parses the text, hands
 * the tree to a Parser that fills a fresh controller, and then numbers the bones of the clips it
 * gathered. The order inside the Parser matters: parameters and state names are registered before
 * state bodies, because blends, conditions and transitions are resolved from names to indices on
 * the spot. Names are looked up through their hash. The first fault ends the parse and the
 * half-filled controller is dropped, so a caller gets a complete one or nullptr.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace vigil {

using Json = nlohmann::json;

// XORs each byte in before multiplying, the order that makes this FNV-1a. The result is
// reinterpreted as a signed int, so negative ids are normal and an id's sign means nothing.
int AnimatorController::HashOf(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    // The cast keeps a byte above 127 from being sign-extended where char is signed, so a UTF-8
    // name hashes alike on every platform.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Reads the JSON into a controller, stopping at the first fault with a message that names the
// file, the state and the transition.
class AnimatorController::Parser {
 public:
  // Keeps references to its arguments, not copies, so they must outlive the parser. FromJson
  // satisfies this by using it as a local.
  Parser(AnimatorController& c, const std::string& label, const ClipTable& codeClips,
         const ClipLoader& loader)
      : _c(c), _label(label), _codeClips(codeClips), _loader(loader) {}

  bool Run(const Json& j, std::string& err) {
    if (!j.is_object()) return Fail(err, "a controller must be a JSON object");
    // A misspelt key is an error here rather than a setting silently left at its default.
    for (auto it = j.begin(); it != j.end(); ++it) {
      static const char* kKeys[] = {"parameters", "clips", "defaultState", "states", "anyState"};
      if (std::none_of(std::begin(kKeys), std::end(kKeys),
                       [&](const char* k) { return it.key() == k; })) {
        return Fail(err, "unknown field " + Log::Quote(it.key()));
      }
    }
    if (j.contains("clips")) {
      if (!j["clips"].is_object())
        return Fail(err, "'clips' must be an object of name to clip or path");
      // Only remembered at this point; an entry is parsed when a state first names it, so an
      // unused clip is neither checked nor loaded. The pointer leads into the caller's JSON tree,
      // which has to stay alive during the parse.
      _fileClips = &j["clips"];
    }
    if (j.contains("parameters") && !Parameters(j["parameters"], err)) return false;
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
      return Fail(err, "'states' must be a non-empty list");
    }
    // Creates all states by name first, so a transition can target a state listed later. It adds
    // one state per list entry, so index i below means the same state in both lists, and the
    // vector no longer grows while State holds a reference into it.
    if (!StateNames(j["states"], err)) return false;
    for (size_t i = 0; i < j["states"].size(); ++i) {
      if (!State(j["states"][i], _c._states[i], err)) return false;
    }
    if (j.contains("anyState") && !Transitions(j["anyState"], "anyState", true, _c._anyState, err))
      return false;
    // Without this field the default stays 0, the first state listed, which exists because an
    // empty list was refused above.
    if (j.contains("defaultState")) {
      if (!j["defaultState"].is_string()) return Fail(err, "'defaultState' must be a state name");
      _c._defaultState = _c.FindState(HashOf(j["defaultState"].get<std::string>()));
      if (_c._defaultState < 0)
        return Fail(err, "defaultState " + Log::Quote(j["defaultState"].get<std::string>()) +
                             " is not a state");
    }
    return true;
  }

 private:
  // Returns false so that a check can report and leave in one statement. It replaces whatever err
  // held before.
  bool Fail(std::string& err, const std::string& msg) {
    err = _label + ": " + msg;
    return false;
  }

  // Fills the parameter list in file order; a parameter's position there is the index that
  // conditions and blends store.
  bool Parameters(const Json& list, std::string& err) {
    if (!list.is_array()) return Fail(err, "'parameters' must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& p = list[i];
      const std::string where = "parameter " + std::to_string(i);
      if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
          !p["type"].is_string()) {
        return Fail(err, where + ": expected {\"name\": ..., \"type\": float|int|bool|trigger}");
      }
      AnimatorParameter out;
      out.name = p["name"].get<std::string>();
      out.hash = HashOf(out.name);
      const std::string type = p["type"].get<std::string>();
      if (type == "float")
        out.type = AnimatorParameterType::Float;
      else if (type == "int")
        out.type = AnimatorParameterType::Int;
      else if (type == "bool")
        out.type = AnimatorParameterType::Bool;
      else if (type == "trigger")
        out.type = AnimatorParameterType::Trigger;
      else
        return Fail(err, where + " " + Log::Quote(out.name) + ": unknown type " + Log::Quote(type));
      // Each type takes only its own kind of JSON value: an int given as 3.0 is refused because
      // JSON reads it as a floating-point number. A trigger matches none of the branches, so
      // giving it any default is an error.
      if (p.contains("default")) {
        const Json& d = p["default"];
        if (out.type == AnimatorParameterType::Bool && d.is_boolean()) {
          // The body is empty because ToFloat has already written the value as part of the test.
          out.defaultValue = d.get<bool>() ? 1.f : 0.f;
        } else if (out.type == AnimatorParameterType::Float && ToFloat(d, out.defaultValue)) {
        } else if (out.type == AnimatorParameterType::Int && d.is_number_integer() &&
                   codec::WholeFits<int>(d.get<double>(), err)) {
          out.defaultValue = static_cast<float>(d.get<double>());
        } else {
          return Fail(err,
                      where + " " + Log::Quote(out.name) + ": default does not fit type " + type);
        }
      }
      // Compares hashes, not names, so two different names that happen to share a hash are refused
      // too. That keeps a lookup by hash unambiguous.
      if (_c._parameterByHash.count(out.hash))
        return Fail(err, "parameter " + Log::Quote(out.name) + " given twice");
      // The size before the push is the index the new parameter is about to get, so these two
      // lines must stay in this order.
      _c._parameterByHash[out.hash] = static_cast<int>(_c._parameters.size());
      _c._parameters.push_back(std::move(out));
    }
    return true;
  }

  // First pass over the states: it sets only name and hash, and leaves the rest to State. It also
  // proves that each entry is an object, which State relies on when it walks the fields.
  bool StateNames(const Json& list, std::string& err) {
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& s = list[i];
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
        return Fail(err, "state " + std::to_string(i) + ": expected an object with a \"name\"");
      }
      AnimatorState st;
      st.name = s["name"].get<std::string>();
      st.hash = HashOf(st.name);
      if (_c._stateByHash.count(st.hash))
        return Fail(err, "state " + Log::Quote(st.name) + " given twice");
      _c._stateByHash[st.hash] = static_cast<int>(_c._states.size());
      _c._states.push_back(std::move(st));
    }
    return true;
  }

  // Second pass: fills in a state that StateNames has already named. Fields missing from the JSON
  // keep the defaults of AnimatorState.
  bool State(const Json& s, AnimatorState& st, std::string& err) {
    const std::string where = "state " + Log::Quote(st.name);
    for (auto it = s.begin(); it != s.end(); ++it) {
      static const char* kKeys[] = {"name", "speed", "clip", "blend", "behaviours", "transitions"};
      if (std::none_of(std::begin(kKeys), std::end(kKeys),
                       [&](const char* k) { return it.key() == k; })) {
        return Fail(err, where + ": unknown field " + Log::Quote(it.key()));
      }
    }
    if (s.contains("speed")) {
      if (!ToFloat(s["speed"], st.speed))
        return Fail(err, where + ": 'speed' must be a number that fits a float");
    }
    // The two tests are equal when both fields are present or both are missing, so this one
    // comparison demands exactly one of them.
    if (s.contains("clip") == s.contains("blend"))
      return Fail(err, where + ": give either 'clip' or 'blend'");
    if (s.contains("clip")) {
      if (!Clip(s["clip"], where, st.clip, err)) return false;
    } else if (!Blend(s["blend"], where, st, err)) {
      return false;
    }
    if (s.contains("behaviours")) {
      const Json& b = s["behaviours"];
      if (!b.is_array()) return Fail(err, where + ": 'behaviours' must be a list of names");
      for (const Json& n : b) {
        if (!n.is_string()) return Fail(err, where + ": 'behaviours' must be a list of names");
        // An unknown behaviour costs only itself, not the whole controller. The check happens at
        // parse time, so a behaviour has to be registered before a controller naming it is read.
        if (!StateMachineBehaviour::IsRegistered(n.get<std::string>())) {
          Log::Error(_label + ": " + where + ": unknown state behaviour '" + n.get<std::string>() +
                     "' ignored");
          continue;
        }
        st.behaviours.push_back(n.get<std::string>());
      }
    }
    if (s.contains("transitions") &&
        !Transitions(s["transitions"], where, false, st.transitions, err))
      return false;
    return true;
  }

  // Resolves a clip name in three steps: clips already resolved in this parse, then code clips,
  // then the file's table. A null entry among the code clips counts as missing and falls through
  // to the file.
  bool Clip(const Json& name, const std::string& where, std::shared_ptr<const AnimationClip>& out,
            std::string& err) {
    if (!name.is_string()) return Fail(err, where + ": a clip is named by a string");
    const std::string n = name.get<std::string>();
    // The comma expression assigns the clip and then yields true. States that share a name thus
    // share one clip object, and it is not added to the controller's list again.
    if (auto it = _loaded.find(n); it != _loaded.end()) return out = it->second, true;
    if (auto it = _codeClips.find(n); it != _codeClips.end() && it->second) {
      out = it->second;
    } else if (_fileClips && _fileClips->contains(n)) {
      const Json& c = (*_fileClips)[n];
      // A string in the table is a path for the loader; anything else is parsed as an inline clip.
      if (c.is_string()) {
        if (!_loader)
          return Fail(err, where + ": clip file " + Log::Quote(c.get<std::string>()) +
                               " cannot be read here");
        // The loader reports into its own string, so its message can be wrapped with the state and
        // the clip name.
        std::string e;
        out = _loader(c.get<std::string>(), e);
        if (!out) return Fail(err, where + ": clip " + Log::Quote(n) + ": " + e);
      } else {
        std::string e;
        auto clip = AnimationClip::FromJson(c, "clip " + Log::Quote(n), e);
        if (!clip) return Fail(err, where + ": " + e);
        out = clip;
      }
    } else {
      return Fail(err, where + ": unknown clip " + Log::Quote(n));
    }
    _loaded[n] = out;
    // This list feeds IndexBones and keeps the clip alive, which the raw pointers used as keys in
    // _trackBones depend on.
    _c._clips.push_back(out);
    return true;
  }

  // Reads a 1D blend. The state's own clip stays null, which is how a blending state is told from
  // a plain one.
  bool Blend(const Json& b, const std::string& where, AnimatorState& st, std::string& err) {
    if (!b.is_object() || !b.contains("parameter") || !b["parameter"].is_string() ||
        !b.contains("children") || !b["children"].is_array() || b["children"].empty()) {
      return Fail(err,
                  where + ": 'blend' must be {\"parameter\": float name, \"children\": [...]}");
    }
    const std::string pn = b["parameter"].get<std::string>();
    st.blendParameter = _c.FindParameter(HashOf(pn));
    // The sign is tested first because -1 would become a huge index once cast to size_t.
    if (st.blendParameter < 0 || _c._parameters[static_cast<size_t>(st.blendParameter)].type !=
                                     AnimatorParameterType::Float) {
      return Fail(err, where + ": blend parameter " + Log::Quote(pn) + " is not a float parameter");
    }
    for (const Json& ch : b["children"]) {
      AnimatorBlendChild c;
      if (!ch.is_object() || !ch.contains("clip") || !ch.contains("threshold") ||
          !ToFloat(ch["threshold"], c.threshold)) {
        return Fail(err, where + ": a blend child is {\"clip\": name, \"threshold\": number}");
      }
      if (!Clip(ch["clip"], where, c.clip, err)) return false;
      st.blend.push_back(std::move(c));
    }
    // Children may be listed in any order: thresholds 1, 0, 0.5 end up as 0, 0.5, 1. The stable
    // sort keeps children with equal thresholds in file order.
    std::stable_sort(st.blend.begin(), st.blend.end(),
                     [](const AnimatorBlendChild& a, const AnimatorBlendChild& c) {
                       return a.threshold < c.threshold;
                     });
    return true;
  }

  // Shared by the states' own lists and the any-state list. Transitions keep their file order, and
  // the number in an error message counts from 0.
  bool Transitions(const Json& list, const std::string& from, bool anyState,
                   std::vector<AnimatorTransition>& out, std::string& err) {
    if (!list.is_array()) return Fail(err, from + ": 'transitions' must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
      AnimatorTransition t;
      if (!Transition(list[i], from + " transition " + std::to_string(i), anyState, t, err))
        return false;
      out.push_back(std::move(t));
    }
    return true;
  }

  // Reads an optional number: a missing key succeeds and leaves v as it was, so the caller's
  // default stands. A key that is present but unusable is an error.
  bool Number(const Json& t, const char* key, float& v, const std::string& where,
              std::string& err) {
    if (!t.contains(key)) return true;
    if (!ToFloat(t[key], v))
      return Fail(err, where + ": " + Log::Quote(key) + " must be a number that fits a float");
    return true;
  }

  bool Transition(const Json& t, const std::string& where, bool anyState, AnimatorTransition& out,
                  std::string& err) {
    if (!t.is_object() || !t.contains("to") || !t["to"].is_string())
      return Fail(err, where + ": expected {\"to\": state, ...}");
    for (auto it = t.begin(); it != t.end(); ++it) {
      static const char* kKeys[] = {"to",       "conditions", "exitTime",
                                    "duration", "offset",     "canTransitionToSelf"};
      if (std::none_of(std::begin(kKeys), std::end(kKeys),
                       [&](const char* k) { return it.key() == k; })) {
        return Fail(err, where + ": unknown field " + Log::Quote(it.key()));
      }
    }
    const std::string to = t["to"].get<std::string>();
    // Works for any state in the file, including the one this transition belongs to, since the
    // names are all registered by now.
    out.target = _c.FindState(HashOf(to));
    if (out.target < 0) return Fail(err, where + ": unknown target state " + Log::Quote(to));
    // An explicit null counts as no exit time, the same as leaving the field out.
    out.hasExitTime = t.contains("exitTime") && !t["exitTime"].is_null();
    if (out.hasExitTime && !Number(t, "exitTime", out.exitTime, where, err)) return false;
    if (!Number(t, "duration", out.duration, where, err) ||
        !Number(t, "offset", out.offset, where, err))
      return false;
    // A negative blend time becomes a cut: -0.5 is stored as 0.
    out.duration = std::max(0.f, out.duration);
    if (t.contains("canTransitionToSelf")) {
      if (!t["canTransitionToSelf"].is_boolean())
        return Fail(err, where + ": 'canTransitionToSelf' must be a boolean");
      // On a state's own transition the value is still checked for type, but the flag stays false
      // whatever the file says.
      out.canTransitionToSelf = anyState && t["canTransitionToSelf"].get<bool>();
    }
    if (t.contains("conditions")) {
      if (!t["conditions"].is_array()) return Fail(err, where + ": 'conditions' must be a list");
      for (const Json& c : t["conditions"]) {
        AnimatorCondition cond;
        if (!Condition(c, where, cond, err)) return false;
        out.conditions.push_back(cond);
      }
    }
    // Something must hold the transition back, so an empty condition list without an exit time is
    // refused. An exit time alone is enough.
    if (out.conditions.empty() && !out.hasExitTime)
      return Fail(err, where + ": needs conditions or an exit time");
    return true;
  }

  // Resolves the parameter to its index and checks that the mode suits the parameter's type, so a
  // stored condition always pairs the two sensibly.
  bool Condition(const Json& c, const std::string& where, AnimatorCondition& out,
                 std::string& err) {
    if (!c.is_object() || !c.contains("parameter") || !c["parameter"].is_string() ||
        !c.contains("mode") || !c["mode"].is_string()) {
      return Fail(err, where +
                           ": a condition is {\"parameter\": name, \"mode\": "
                           "If|IfNot|Greater|Less|Equals|NotEqual}");
    }
    const std::string pn = c["parameter"].get<std::string>();
    out.parameter = _c.FindParameter(HashOf(pn));
    if (out.parameter < 0) return Fail(err, where + ": unknown parameter " + Log::Quote(pn));
    const std::string mode = c["mode"].get<std::string>();
    static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    // The match is exact and case-sensitive: "greater" is not accepted for "Greater".
    auto m = std::find_if(std::begin(kModes), std::end(kModes),
                          [&](auto& p) { return mode == p.first; });
    if (m == std::end(kModes))
      return Fail(err, where + ": unknown condition mode " + Log::Quote(mode));
    out.mode = m->second;
    AnimatorParameterType type = _c._parameters[static_cast<size_t>(out.parameter)].type;
    bool flag = out.mode == AnimatorConditionMode::If || out.mode == AnimatorConditionMode::IfNot;
    bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    // If and IfNot go with bools and triggers, the four comparisons with floats and ints. "If" on
    // a float gives true against false and fails; "Less" on an int gives false for both and
    // passes.
    if (flag != boolish)
      return Fail(err, where + ": mode " + mode + " does not fit parameter " + Log::Quote(pn));
    if (!flag) {
      // Tested separately because Number accepts a missing key, which would quietly compare
      // against 0. For If and IfNot a threshold in the file is not read at all.
      if (!c.contains("threshold"))
        return Fail(err, where + ": mode " + mode + " needs a threshold");
      if (!Number(c, "threshold", out.threshold, where, err)) return false;
    }
    return true;
  }

  AnimatorController& _c;
  const std::string& _label;
  const ClipTable& _codeClips;
  const ClipLoader& _loader;
  // Null when the file has no "clips" table; Clip then knows only the code clips.
  const Json* _fileClips = nullptr;
  // Clips resolved so far, by the name used in the file. It lasts for one parse.
  std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> _loaded;
};

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const std::string& text,
                                                                       const std::string& label,
                                                                       std::string& err,
                                                                       const ClipTable& codeClips,
                                                                       const ClipLoader& loader) {
  // This tree has to outlive the parser, which keeps a pointer to its "clips" table.
  Json j;
  if (!ParseJsonText(text, label, j, err)) return nullptr;
  auto c = std::make_shared<AnimatorController>();
  try {
    Parser p(*c, label, codeClips, loader);
    if (!p.Run(j, err)) return nullptr;
  } catch (const std::exception& e) {
    // The parser checks types before reading; this is the last guard against a library throw.
    err = label + ": " + e.what();
    return nullptr;
  }
  // Runs last because it needs the full clip list, which is complete only once all the states are
  // read.
  c->IndexBones();
  return c;
}

// Gives each distinct bone name one index, shared by all clips, in order of first appearance. With
// clip A animating hip and spine, and clip B spine and hand, the bones are hip, spine, hand and
// the track maps are {0, 1} for A and {1, 2} for B.
void AnimatorController::IndexBones() {
  std::unordered_map<std::string, int> index;
  for (const auto& clip : _clips) {
    std::vector<int> map;
    for (const auto& track : clip->tracks()) {
      // Inserts only if the bone is new, offering the next free index; for a known bone it returns
      // the index given earlier.
      auto [it, added] = index.emplace(track.bone, static_cast<int>(_bones.size()));
      // Must follow each successful insert directly, so that the stored index and the position in
      // _bones agree.
      if (added) _bones.push_back(track.bone);
      map.push_back(it->second);
    }
    // Keyed by the clip's address. If two names led to the same clip object, the second pass
    // writes an identical map.
    _trackBones[clip.get()] = std::move(map);
  }
}

// The result lines up with the clip's tracks: entry i is the bone of track i. A clip that no state
// here uses gets a shared empty list, so check the size before indexing.
const std::vector<int>& AnimatorController::TrackBones(const AnimationClip* clip) const {
  static const std::vector<int> kNone;
  auto it = _trackBones.find(clip);
  return it == _trackBones.end() ? kNone : it->second;
}

int AnimatorController::FindParameter(int hash) const {
  auto it = _parameterByHash.find(hash);
  return it == _parameterByHash.end() ? -1 : it->second;
}

// During a parse this finds states only after StateNames has run, which is why transitions and the
// default state are read later.
int AnimatorController::FindState(int hash) const {
  auto it = _stateByHash.find(hash);
  return it == _stateByHash.end() ? -1 : it->second;
}

}  // namespace vigil
