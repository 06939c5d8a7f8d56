/*
 * A component whose lifecycle callbacks and one callable method write to a journal shared by every
 * instance, so a test can check the order of steps across objects, with reflected fields of many
 * kinds to load or edit.
 */
#pragma once
// Small components that record what the engine does to them.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace vigil::test {

// Every step appends "<object>.<step>" to one shared journal.
inline std::vector<std::string>& Journal() {
  // One vector for the whole program, even across test sources, since the function is inline.
  // Nothing here empties it, so entries from an earlier test stay until a caller clears them.
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Component {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    // Counted even while logUpdates is off, so frames can be checked without filling the journal.
    ++updates;
    if (logUpdates) Note("Update");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Ping() { Note("Ping"); }

  static void Reflect(ClassBuilder& b) {
    // logUpdates and updates are not registered here; tests reach them as plain members.
    b.Field("target", &Recorder::target)
        .Field("other", &Recorder::other)
        .Field("speed", &Recorder::speed)
        .Field("count", &Recorder::count)
        .Field("label", &Recorder::label)
        .Field("list", &Recorder::list)
        .Field("model", &Recorder::model)
        .Field("mode", &Recorder::mode)
        .Field("share", &Recorder::share, 0, 1)
        .Field("reward", &Recorder::reward, 0, 1000000)
        .Method("Ping", &Recorder::Ping);
  }

  // The name is read at the time of the step: Ping on an object named Door appends "Door.Ping".
  void Note(const char* step) { Journal().push_back(gameObject().name() + "." + step); }

  Ref<GameObject> target;
  Ref<Recorder> other;
  float share = 0;  // a tunable of range 0..1
  int reward = 0;   // one of range 0..1000000
  enum class Mode : uint8_t { Walk, Run };
  float speed = 1;
  Mode mode = Mode::Walk;
  int count = 0;
  std::string label;
  std::vector<Ref<Transform>> list;
  AssetPath model;
  bool logUpdates = false;
  int updates = 0;
};

}  // namespace vigil::test
