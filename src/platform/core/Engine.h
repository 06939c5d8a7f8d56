#pragma once
// The engine: owns the scene objects, the clock and the frame, scene loading, templates and the
// facilities (physics, navigation, animation, rendering...) registered as systems.
//
// Frame order (Frame):
//   clamp the real delta to 0.1 s; deltaTime = real x timeScale; pending Starts;
//   fixed steps of fixedDeltaTime game time (none while timeScale is 0): FixedUpdate, then each
//   system's FixedStep (physics step and contact notices); pending Starts; Update; delayed calls
//   and routines that are due; systems' AfterUpdate (in the order of platform/Systems.h);
//   LateUpdate; systems' Render; end-of-frame routines; timed and pending destruction; pending
//   scene load.
// One Engine exists at a time (Engine::Current()); everything runs on the main thread.
#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneArgs.h"

namespace vigil {

// A facility hooked into the frame. Systems are owned by the engine (AddSystem) and run their
// steps in the order they were added; the app, the tests and the benches add the fixed set at
// start-up in one declared order (platform/Systems.h), so that order never depends on which
// component woke first.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void FixedStep(float /*dt*/) {}    // after each FixedUpdate pass
  virtual void AfterUpdate(float /*dt*/) {}  // after Update, delayed calls and routines
  virtual void Render() {}                   // after LateUpdate
  virtual void SceneUnloading() {}           // before a scene's objects are destroyed
  virtual void SceneLoaded() {}              // after a new scene's Awake/OnEnable pass
  virtual void ApplicationPause(bool /*paused*/) {}
  // The system is short of memory (Android's low-memory notice): drop what can be made again
  // when next needed, and return about how many bytes that freed (0: nothing to drop).
  virtual size_t ReleaseRebuildable() { return 0; }
  // The section the profiler times this system's part of the frame under.
  virtual std::string profileName() const;
};

struct LoadedTree;

class Engine {
 public:
  // `assetsDir` empty: no assets folder (string scenes only; project defaults). `generatedDir`:
  // the build's generated content (gen/...), searched before `assetsDir` (see Assets).
  explicit Engine(std::string assetsDir = {}, std::string generatedDir = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();     // asserts that an engine exists
  static Engine* TryCurrent();
  // A number no earlier engine of this process had (1, 2, ...): what outlives an engine (the
  // game's statics) tells the next one from it, also when it sits at the same address.
  uint64_t id() const { return _id; }

  // ---- time (seconds) ----
  double time() const { return _time; }  // game time since start
  float deltaTime() const { return _inFixed ? _fixedDelta : _deltaTime; }
  float unscaledDeltaTime() const { return _unscaledDelta; }
  float fixedDeltaTime() const { return _fixedDelta; }
  // The project's fixed step for this engine (tools and tests that try another step); > 0.
  void SetFixedDeltaTime(float step) {
    if (step > 0) _fixedDelta = step;
  }
  float timeScale() const { return _timeScale; }
  void SetTimeScale(float s) { _timeScale = s < 0 ? 0 : s; }
  double realtimeSinceStartup() const { return _realtime; }
  uint64_t frameCount() const { return _frame; }
  // The first frame after a scene was put in place, which is still its load: work spread over
  // frames to keep them even (copies made ahead, path requests) may all be done in it.
  bool inSceneFirstFrame() const { return _frame == _sceneLoadedAt + 1; }

  // ---- the frame ----
  void Frame(float realDelta);
  void Quit() { _quit = true; }
  bool quitRequested() const { return _quit; }

  // ---- objects ----
  // A new empty active object, awake at once.
  GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
  // Deep copy of `original` (a template or a scene object) with references inside the copy
  // remapped; awake at once when active. World pose as given (or the original's local pose).
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  // Copies made ahead: keeps `count` finished copies of the template `original` (a root that
  // LoadTemplate or AddTemplateFromJson returned), so that Instantiate of it takes one rather
  // than copying in that frame. The first are made at once; a copy taken is made again at the
  // end of later frames, a few objects and components a frame (at once at the end of a scene's
  // first frame, which is still its load; never in a frame that instantiated). A copy made
  // ahead is no part of the scene until taken: not listed, not found, not awake. Templates do
  // not change once loaded, so it is the copy Instantiate would have made then. A scene load
  // drops every stock; 0 drops this one. Not a template: logged, nothing kept.
  void PrepareCopies(const GameObject& original, int count);
  // Finished copies of `original` waiting to be taken.
  int preparedCopies(const GameObject& original) const;
  // Destroyed at the end of the frame, or after `delay` seconds of game time.
  void Destroy(GameObject* obj, float delay = 0);
  void Destroy(Component* c);
  void DontDestroyOnLoad(GameObject* obj);

  // Active objects by name, or by a path from a root ("HUD/Panel/Text"); nullptr when none.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  std::vector<GameObject*> Roots() const;  // scene and persistent roots, in order
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }

  // ---- scenes ----
  // Scene index i is assets/scenes/<project.scenes[i]>.json. `args`: what the load carries to
  // the new scene (SceneArgs.h), read there through sceneArgs().
  void LoadScene(int index, SceneArgs args = {});                // applied at the end of this frame
  void LoadScene(const std::string& name, SceneArgs args = {});  // by name, at the end of this frame
  // Loads at once (start-up and tests). On a load error: logged, false, old scene (and its
  // arguments) kept.
  bool LoadSceneNow(int index, SceneArgs args = {});
  bool LoadSceneNow(const std::string& name, SceneArgs args = {});
  bool LoadSceneFromJson(const std::string& json, const std::string& label, int index = -1,
                         SceneArgs args = {});
  int activeSceneIndex() const { return _sceneIndex; }
  const std::string& activeSceneName() const { return _sceneName; }
  bool IsPendingSceneLoad() const { return _pendingScene.has; }
  // The arguments the active scene was loaded with (empty when none were given); set before the
  // scene's objects wake.
  const SceneArgs& sceneArgs() const { return _sceneArgs; }
  // How many scenes this engine has put in place (1 during and after the first load's Awake
  // pass); it counts up before a new scene's objects wake.
  uint64_t sceneLoadCount() const { return _sceneLoads; }

  // Root of a template file (assets-relative), loaded once and cached; nullptr + err on error.
  GameObject* LoadTemplate(const std::string& path, std::string* err = nullptr);
  // Registers an in-memory template (tests); returns its root.
  GameObject* AddTemplateFromJson(const std::string& key, const std::string& json, std::string* err = nullptr);

  // ---- facilities ----
  // Appends a system (its steps run after those added before it). One of each type.
  template <class T, class... A>
  T& AddSystem(A&&... args);
  // The system of type T; a missing one is a set-up bug (asserts; logged and aborts in release).
  template <class T>
  T& System() const;
  // The system of type T, or nullptr when this engine has none (the renderer without a window).
  template <class T>
  T* GetSystem() const;

  // Pause/background notice from the platform: OnApplicationPause on every live component,
  // then systems and subscribers (the preference store checkpoints here).
  void NotifyApplicationPause(bool paused);
  // Low memory: every system releases what it can rebuild (EngineSystem::ReleaseRebuildable);
  // logs what each freed. Returns the bytes freed in all.
  size_t NotifyLowMemory();
  Event<bool> applicationPause;

  const Project& project() const { return _project; }
  Project& mutableProject() { return _project; }
  const Assets& assets() const { return _assets; }

  // ---- used by Component/GameObject (not for gameplay) ----
  void SyncComponent(Component* c);
  void DropStep(Component* c, int step);  // the component does not use that step
  void SyncActive(GameObject* root);
  void AttachComponent(GameObject* go, Component* c);
  void AddInvoke(Component* c, const std::string& op, float delay);
  void CancelInvoke(Component* c, const std::string& op);
  bool IsInvoking(const Component* c, const std::string& op) const;
  RoutineId StartRoutine(Component* c, Routine r);
  void StopRoutine(RoutineId id);
  void StopRoutinesOf(const Component* c);
  int routineCount() const;

 private:
  struct RoutineEntry;
  struct Invoke {
    Ref<Component> target;
    std::string op;
    double due;
    uint64_t seq;
  };
  struct TimedDestroy {
    Ref<GameObject> target;
    double due;
  };
  struct TemplateFile {
    std::vector<std::unique_ptr<GameObject>> objects;
    GameObject* root = nullptr;
  };
  struct TypeQuery {
    bool (*matches)(Component*);
    std::vector<Component*> live;  // in the order they became live
  };
  const TypeQuery& Query(std::type_index type, bool (*matches)(Component*)) const;
  // The indexed types a component of this class belongs to, worked out once per class (and again
  // after a new type is indexed): becoming live or not then costs no type test per index.
  const std::vector<TypeQuery*>& QueriesOf(const Component* c) const;
  [[noreturn]] static void MissingSystem(const char* type);

  struct PendingScene {
    bool has = false;
    int index = -1;
    std::string name;
    SceneArgs args;
  };

  static int SpawnSection();
  void NameSystemSections();
  void RunStep(int step);
  template <int Step>
  void RunStepList();
  void RunPendingStarts();
  void RunInvokes();
  void RunRoutines(bool endOfFrame);
  void Resume(RoutineEntry& e);
  void ProcessDestroys();
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void Unlist(Component* c);
  void List(Component* c);
  void CompactLists();
  void AwakeComponent(Component* c);
  void NotifyActive(GameObject* go);
  void Adopt(LoadedTree& tree);
  void UnloadScene();
  bool LoadSceneFile(const std::string& name, int index, SceneArgs args);
  bool ApplyLoadedScene(LoadedTree& tree, const std::string& name, int index, SceneArgs args);
  GameObject* CloneInto(const GameObject& original, std::vector<std::unique_ptr<GameObject>>& out);
  GameObject* AdoptClone(const GameObject& original, Transform* parent);  // registered, not woken
  struct CopyJob;
  struct CopyStock;
  void TopUpStocks();

  friend class SceneLoader;
  friend class GameObject;

  Project _project;
  Assets _assets;
  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<Component*> _steps[3];
  size_t _holes = 0;
  std::vector<Ref<Component>> _startQueue;
  std::vector<Invoke> _invokes;
  uint64_t _invokeSeq = 0;
  std::vector<std::unique_ptr<RoutineEntry>> _routines;
  RoutineId _nextRoutine = 1;
  std::vector<Ref<GameObject>> _destroyQueue;
  std::vector<Ref<Component>> _componentDestroyQueue;
  std::vector<TimedDestroy> _timedDestroys;
  std::unordered_map<std::string, TemplateFile> _templates;
  std::vector<std::string> _templatesLoading;
  std::vector<std::unique_ptr<CopyStock>> _stocks;
  bool _copiedThisFrame = false;
  uint64_t _sceneLoadedAt = 0;  // the frame count when the scene was put in place
  std::vector<std::unique_ptr<EngineSystem>> _systems;
  std::vector<std::pair<const std::type_info*, EngineSystem*>> _systemByType;
  std::vector<int> _systemSections;  // profiler section per system, named on the first profiled frame
  mutable std::unordered_map<std::type_index, std::unique_ptr<TypeQuery>> _queries;
  mutable std::unordered_map<const TypeInfo*, std::vector<TypeQuery*>> _queriesByClass;
  PendingScene _pendingScene;
  int _sceneIndex = -1;
  std::string _sceneName;
  SceneArgs _sceneArgs;
  uint64_t _sceneLoads = 0;

  uint64_t _id = 0;
  double _time = 0, _fixedTime = 0, _realtime = 0;
  float _deltaTime = 0, _unscaledDelta = 0, _fixedDelta = 0.02f, _timeScale = 1;
  uint64_t _frame = 0;
  bool _inFixed = false;
  bool _quit = false;
};

// Shorthands for gameplay code, on the current engine.
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
void Destroy(GameObject* obj, float delay = 0);
void DontDestroyOnLoad(GameObject* obj);

class Time {
 public:
  static float deltaTime() { return Engine::Current().deltaTime(); }
  static float unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime(); }
  static float fixedDeltaTime() { return Engine::Current().fixedDeltaTime(); }
  static double time() { return Engine::Current().time(); }
  static float timeScale() { return Engine::Current().timeScale(); }
  static void SetTimeScale(float s) { Engine::Current().SetTimeScale(s); }
  static uint64_t frameCount() { return Engine::Current().frameCount(); }
};

template <class T, class... A>
T& Engine::AddSystem(A&&... args) {
  assert(!GetSystem<T>() && "a system of this type was added already");
  auto s = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *s;
  _systemByType.emplace_back(&typeid(T), s.get());
  _systems.push_back(std::move(s));
  return ref;
}

template <class T>
T& Engine::System() const {
  T* s = GetSystem<T>();
  if (!s) MissingSystem(typeid(T).name());
  return *s;
}

template <class T>
T* Engine::GetSystem() const {
  // A dozen systems: a walk comparing type addresses beats hashing the type's name, and a
  // spawn asks some hundred times. Names are compared only when no address matched.
  const std::type_info* type = &typeid(T);
  for (const auto& [t, s] : _systemByType) {
    if (t == type) return static_cast<T*>(s);
  }
  for (const auto& [t, s] : _systemByType) {
    if (*t == *type) return static_cast<T*>(s);
  }
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive) {
    // Live components of a type are indexed on first ask and kept up to date as components
    // come and go, so per-frame look-ups do not walk the whole scene.
    const TypeQuery& q = Query(std::type_index(typeid(T)), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    out.reserve(q.live.size());
    for (Component* c : q.live) out.push_back(dynamic_cast<T*>(c));
    return out;
  }
  for (auto& o : _objects) {
    if (o->_destroyQueued) continue;
    for (auto& c : o->components()) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  return out;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  auto v = FindObjectsOfType<T>(includeInactive);
  return v.empty() ? nullptr : v.front();
}

}  // namespace vigil
