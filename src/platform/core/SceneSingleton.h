#pragma once
// The one way a central object is reached through a static `T::Instance`:
//
//   class FightManager : public Component, public SceneSingleton<FightManager> { ... };
//   void FightManager::Awake() { Claim(this); ... }
//   void FightManager::OnDestroy() { Release(this); ... }
//
// The rule:
// - `Instance` is set by Claim in the object's Awake and cleared by Release in its OnDestroy,
//   and only the instance itself clears it. Callers read `T::Instance` (nullptr when there is
//   none) and cannot write it.
// - A scene load destroys the old scene's objects before the new scene's objects wake, so a
//   reloaded scene's object always finds the slot empty.
// - A second live instance is a programming error: an assert in a debug build; in a release
//   build an error in the log naming both objects. The first stays `Instance`; the second is
//   never reached through it (and its OnDestroy leaves the first in place).
// - Objects that live the whole run (ClaimForRun): the first one's object survives scene loads
//   (DontDestroyOnLoad). Its scene loaded again brings a copy of it: that copy destroys its own
//   object, as meant. A copy woken in the same scene load as the first is the error above (and
//   destroys its own object too).
// `T` is the class that derives from SceneSingleton<T> (a subclass of it claims as T).
#include <cassert>
#include <cstdint>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

template <class T>
class SceneSingleton {
 private:
  static inline T* s_instance = nullptr;
  static inline uint64_t s_engine = 0;     // Engine::id() of the engine it lives in
  static inline uint64_t s_sceneLoad = 0;  // Engine::sceneLoadCount() when it woke

 public:
  // The live instance, or nullptr.
  static inline T* const& Instance = s_instance;

 protected:
  // Awake: this object becomes Instance; true. Another instance live: the error above; false.
  static bool Claim(T* self) { return Take(self, false); }
  // Awake of an object that lives the whole run: as Claim, and the first one's object survives
  // scene loads. False (a copy): this copy's object is on its way out (destroyed at the end of
  // the frame); the caller does nothing more with it.
  static bool ClaimForRun(T* self) { return Take(self, true); }
  // OnDestroy: Instance := nullptr when it is `self`; true when it was.
  static bool Release(const T* self) {
    if (s_instance != self) return false;
    s_instance = nullptr;
    return true;
  }

 private:
  static bool Take(T* self, bool forRun) {
    Engine& engine = Engine::Current();
    // An instance of an engine that is gone was torn down with it (its OnDestroy ran); one that
    // did not say so is not asked for its name.
    if (s_instance && s_engine != engine.id()) s_instance = nullptr;
    if (s_instance == nullptr || s_instance == self) {
      s_instance = self;
      s_engine = engine.id();
      s_sceneLoad = engine.sceneLoadCount();
      if (forRun) engine.DontDestroyOnLoad(&self->gameObject());
      return true;
    }
    const bool laterScene = engine.sceneLoadCount() != s_sceneLoad;
    if (!(forRun && laterScene)) {
      Log::Error("a second " + self->type().name + " woke on '" + self->gameObject().Path() +
                 "' while the " + s_instance->type().name + " on '" +
                 s_instance->gameObject().Path() + "' is live; the first stays the instance");
      assert(!"a second live instance of a scene singleton (see the log)");
    }
    if (forRun) engine.Destroy(&self->gameObject());
    return false;
  }
};

}  // namespace vigil
