// Feeds arbitrary bytes to the animator controller and clip readers: each must either build
// something whose indices all point inside it, or refuse with a message that names the file.
// A controller's clip paths are served from memory: "self.json" is the input read as a clip.
#include <cstdint>
#include <string>

#include "game/GameTypes.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Log.h"

namespace {

bool NamesFile(const std::string& err) { return err.rfind("fuzz.json", 0) == 0; }

void Sample(const vigil::AnimationClip& clip) {
  for (float n : {0.f, 0.37f, 1.f, 2.5f}) {
    float t = clip.LocalTime(n);
    for (const auto& track : clip.tracks()) {
      (void)vigil::AnimationClip::SamplePosition(track.positions, t);
      (void)vigil::AnimationClip::SampleRotation(track.rotations, t);
    }
  }
}

bool Fits(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

void Check(const vigil::AnimatorController& c) {
  const size_t states = c.states().size(), params = c.parameters().size();
  if (!Fits(c.defaultState(), states)) __builtin_trap();
  auto transitions = [&](const std::vector<vigil::AnimatorTransition>& list) {
    for (const auto& t : list) {
      if (!Fits(t.target, states)) __builtin_trap();
      for (const auto& cond : t.conditions) {
        if (!Fits(cond.parameter, params)) __builtin_trap();
      }
    }
  };
  transitions(c.anyStateTransitions());
  for (const auto& s : c.states()) {
    transitions(s.transitions);
    if (s.clip) Sample(*s.clip);
    if (!s.clip && (s.blend.empty() || !Fits(s.blendParameter, params))) __builtin_trap();
    for (const auto& b : s.blend) {
      if (!b.clip) __builtin_trap();
      Sample(*b.clip);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool init = [] {
    vigil::Log::SetEcho(false);
    vigil::RegisterAllTypes();  // state behaviours named by controllers
    return true;
  }();
  (void)init;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string err;
  auto clip = vigil::AnimationClip::FromJsonText(text, "fuzz.json", err);
  if (clip) {
    Sample(*clip);
  } else if (!NamesFile(err)) {
    __builtin_trap();
  }

  vigil::AnimatorController::ClipTable code = {{"Code", std::make_shared<vigil::AnimationClip>("Code", 1.f, true)}};
  auto loader = [&](const std::string& path, std::string& e) -> std::shared_ptr<const vigil::AnimationClip> {
    if (path == "self.json") return vigil::AnimationClip::FromJsonText(text, "self.json", e);
    e = "no clip '" + path + "'";
    return nullptr;
  };
  err.clear();
  auto controller = vigil::AnimatorController::FromJson(text, "fuzz.json", err, code, loader);
  if (controller) {
    Check(*controller);
  } else if (!NamesFile(err)) {
    __builtin_trap();
  }
  return 0;
}
