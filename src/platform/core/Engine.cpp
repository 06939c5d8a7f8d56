/*
 * Runs the scene: owns the objects, systems, templates, delayed calls and routines, and advances
 * them all from Frame. Activity changes pass through SyncActive, NotifyActive and SyncComponent,
 * which wake components, keep the type queries current and queue first Starts. The step lists are
 * then walked by index, so removal leaves a null hole that CompactLists closes at the frame's end.
 * Destruction and LoadScene requests are queued too, and carried out once the frame's steps and
 * rendering are over. Code run by a step may therefore add, disable or destroy things without
 * upsetting the loop that called it.
 */
#include "platform/core/Engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Profiler.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneLoader.h"

namespace vigil {
namespace {
// Set by the constructor and cleared last by the destructor; null whenever no engine exists.
Engine* g_current = nullptr;
// The values index _steps, _stepSlot, _stepUnused and a type's definesStep, so they must stay 0 to
// 2 and agree with those arrays.
enum Step { kUpdate = 0, kLate = 1, kFixed = 2 };
// Frame deltas arrive as floats (0.02f is not 0.02): due times within this of now count as now.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// Held through a unique_ptr, so a reference to an entry stays valid when a routine starts another
// and _routines grows.
struct Engine::RoutineEntry {
  RoutineId id;
  Ref<Component> owner;
  Routine::Handle handle;
  // True while the coroutine's own code is on the call stack. Its frame must not be destroyed
  // then, so a stop sets `stopped` and Resume frees the frame afterwards.
  bool running = false;
  bool stopped = false;
};

namespace detail {
// Both hooks give 0 with no engine, so they can be called outside an engine's life.
double RoutineClock() { return g_current ? g_current->time() : 0; }
uint64_t RoutineFrame() { return g_current ? g_current->frameCount() : 0; }
}  // namespace detail

std::string EngineSystem::profileName() const {
  // The class name without its namespace: "PhysicsWorld", "Navigation", "AnimatorSystem".
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free below. On failure the mangled
  // name is used instead.
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

Engine::Engine(std::string assetsDir, std::string generatedDir)
    : _assets(std::move(assetsDir), std::move(generatedDir)) {
  assert(!g_current && "only one Engine may exist at a time");
  g_current = this;
  // Counts engines over the life of the process, so one created after another has gone gets a
  // different id, starting at 1.
  static uint64_t engines = 0;
  _id = ++engines;
  // With no assets root the project file is not looked for. A file that fails to load is logged
  // and does not stop construction.
  if (!_assets.root().empty()) {
    std::string err;
    std::string path = (std::filesystem::path(_assets.root()) / "project.json").string();
    if (!_project.LoadFile(path, err)) Log::Error(err + "; using built-in project settings");
  }
  // Read after the project file, so that a step length set there takes effect.
  _fixedDelta = _project.fixedStep();
}

Engine::~Engine() {
  // Tear down as a scene unload would, persistent objects included, then the facilities.
  for (auto& s : _systems) s->SceneUnloading();
  // Roots() returns its own list, which stays intact while DestroyNow erases from _objects.
  for (GameObject* r : Roots()) DestroyNow(r);
  for (auto& e : _routines) {
    if (e->handle) e->handle.destroy();
  }
  // Objects, stocks and templates are freed before the systems, so component destructors still
  // find the systems in place. The systems then go from the back, the reverse of the order in the
  // list.
  _routines.clear();
  _objects.clear();
  _stocks.clear();
  _templates.clear();
  _systemByType.clear();
  while (!_systems.empty()) _systems.pop_back();
  // Cleared last: OnDestroy steps and destructors run above may still call Engine::Current().
  g_current = nullptr;
}

Engine& Engine::Current() {
  assert(g_current && "no Engine exists: create one before using scene objects or Time");
  return *g_current;
}
Engine* Engine::TryCurrent() { return g_current; }

// Does not return. The abort also stops builds in which assert is compiled out, since the caller
// has no system to go on with.
void Engine::MissingSystem(const char* type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type, nullptr, nullptr, &status);
  const std::string name = status == 0 && readable ? readable : type;
  std::free(readable);
  Log::Error("engine: no " + name +
             " system; systems are added at start-up (AddSystems), never on first use");
  assert(false && "a system was looked up that was never added");
  std::abort();
}

// ---------------------------------------------------------------- lifecycle

void Engine::List(Component* c) {
  // A component without type info has no table of defined steps and is entered in all three lists.
  const bool* defines = c->_type ? c->_type->definesStep : nullptr;
  for (int s = 0; s < 3; ++s) {
    // Skips a step found unused, one already listed, and one the class does not define. Calling
    // List twice thus adds nothing.
    if (c->_stepUnused[s] || c->_stepSlot[s] >= 0 || (defines && !defines[s])) continue;
    c->_stepSlot[s] = static_cast<int32_t>(_steps[s].size());
    _steps[s].push_back(c);
  }
}

// Leaves null in the slot instead of erasing: RunStepList may be walking this list, and erasing
// would shift later components and make their stored slots wrong.
void Engine::Unlist(Component* c) {
  for (int s = 0; s < 3; ++s) {
    if (c->_stepSlot[s] < 0) continue;
    _steps[s][static_cast<size_t>(c->_stepSlot[s])] = nullptr;
    c->_stepSlot[s] = -1;
    ++_holes;
  }
}

// Closes the holes in place, keeping the order and rewriting each moved component's slot: [A,
// null, B] becomes [A, B] and B's slot goes from 2 to 1. It must not run while a step list is
// being walked.
void Engine::CompactLists() {
  if (_holes == 0) return;
  for (int s = 0; s < 3; ++s) {
    auto& list = _steps[s];
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[r]->_stepSlot[s] = static_cast<int32_t>(w);
      list[w++] = list[r];
    }
    list.resize(w);
  }
  _holes = 0;
}

// Brings one component's live state in line with its flags and calls OnEnable or OnDisable on a
// change. With no change it returns at once, so callers may call it as often as they like.
void Engine::SyncComponent(Component* c) {
  GameObject* go = c->_gameObject;
  bool live = c->_enabled && c->_awoken && go->_activeInHierarchy && !c->_destroyQueued;
  if (live == c->_live) return;
  c->_live = live;
  // Going off clears this at once, so a component disabled midway through a step pass is skipped
  // if its turn has not come.
  c->_runnable = live && c->_started;
  // The indexes are updated before OnEnable or OnDisable runs, so a query made inside either
  // already reflects the change.
  for (TypeQuery* q : QueriesOf(c)) {
    if (live) {
      q->live.push_back(c);
    } else {
      q->live.erase(std::find(q->live.begin(), q->live.end(), c));
    }
  }
  if (live) {
    // The queued flag keeps a component switched off and on again before its Start from being
    // queued twice.
    if (!c->_started && !c->_startQueued) {
      c->_startQueued = true;
      _startQueue.emplace_back(c);
    }
    c->OnEnable();
  } else {
    c->OnDisable();
  }
}

const std::vector<Engine::TypeQuery*>& Engine::QueriesOf(const Component* c) const {
  // Every component made by the registry, the loader or a copy knows its class.
  assert(c->_type && "a component without its type info: made outside the registry?");
  // Worked out once per class: a match depends on the component's dynamic type, so the answer for
  // one instance holds for the others of its class.
  auto [it, added] = _queriesByClass.try_emplace(c->_type);
  if (added) {
    for (auto& [type, q] : _queries) {
      if (q->matches(const_cast<Component*>(c))) it->second.push_back(q.get());
    }
  }
  return it->second;
}

// The first call for a type scans all objects for live matches; from then on SyncComponent keeps
// the list. Later arrivals go at the end, so the order follows when components became live, not
// the hierarchy.
const Engine::TypeQuery& Engine::Query(std::type_index type, bool (*matches)(Component*)) const {
  auto& slot = _queries[type];
  if (!slot) {
    // Lists cached earlier lack the new index, and components of those classes would never be
    // entered in it.
    _queriesByClass.clear();  // a new index: each class's list is worked out again
    slot = std::make_unique<TypeQuery>();
    slot->matches = matches;
    for (auto& o : _objects) {
      for (auto& c : o->_components) {
        if (c->_live && matches(c.get())) slot->live.push_back(c.get());
      }
    }
  }
  return *slot;
}

// Wakes a component once, whether or not it is enabled. OnEnable follows through SyncComponent, so
// a component that disables itself in Awake gets no OnEnable.
void Engine::AwakeComponent(Component* c) {
  if (c->_awoken) return;
  // Set before Awake runs, so a nested activation that reaches this component again returns above.
  c->_awoken = true;
  // Listed from now on, but skipped by the step loops until _runnable is set just before its
  // Start.
  List(c);
  c->Awake();
  SyncComponent(c);
}

// On an object that has not been active yet nothing happens here; NotifyActive wakes the component
// when the object first becomes active.
void Engine::AttachComponent(GameObject* go, Component* c) {
  if (go->_awoken && go->_activeInHierarchy) AwakeComponent(c);
}

void Engine::NotifyActive(GameObject* go) {
  // Stays true after the object is switched off, unlike _activeInHierarchy.
  if (go->_activeInHierarchy) go->_awoken = true;
  // Index loop: a step may add components to this object.
  for (size_t i = 0; i < go->_components.size(); ++i) {
    Component* c = go->_components[i].get();
    if (go->_activeInHierarchy && !c->_awoken) {
      AwakeComponent(c);
    } else {
      SyncComponent(c);
    }
    // Routines end when the object goes inactive. Disabling just the component goes through
    // SyncComponent alone and leaves them running.
    if (!go->_activeInHierarchy) StopRoutinesOf(c);
  }
}

void Engine::SyncActive(GameObject* root) {
  // Pass 1 sets every flag of the subtree, so steps of a parent see its children's new state;
  // pass 2 notifies. A nested SetActive in a step notifies for itself; syncing is idempotent.
  std::vector<Ref<GameObject>> changed;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    Transform* p = g->_transform->parent();
    // A parent is popped before its children are pushed, so its flag read here is already the new
    // one. Templates and objects being destroyed count as inactive whatever their own flag says.
    bool want = g->_activeSelf && !g->_template && !g->_destroyQueued &&
                (!p || p->gameObject()._activeInHierarchy);
    // An object whose flag does not change gets no notice, but its children are still visited.
    if (want != g->_activeInHierarchy) {
      g->_activeInHierarchy = want;
      changed.emplace_back(g);
    }
    auto& ch = g->_transform->children();
    // Pushed in reverse so that the first child is popped first: children A, B, C are notified in
    // that order.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (auto& r : changed) {
    // Steps of earlier objects run in between, so each object is looked up again through its Ref.
    if (GameObject* g = r.get()) NotifyActive(g);
  }
}

// ---------------------------------------------------------------- the frame

// Components that wake during a start pass (copies a Start instantiates, objects it switches on)
// start in the same pass, so they are ready by the Update that follows like the rest.
void Engine::RunPendingStarts() {
  std::vector<Ref<Component>> queue;
  while (!_startQueue.empty()) {
    queue.clear();
    // Takes the present batch. What a Start queues lands in the emptied _startQueue and is handled
    // by the next round of the outer loop, so the batch being walked does not change.
    queue.swap(_startQueue);
    for (auto& r : queue) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared even if the Start is skipped below; otherwise SyncComponent would not queue the
      // component again when it is next live.
      c->_startQueued = false;
      if (c->_started || !c->_live) continue;  // re-queued when it next becomes live
      c->_started = true;
      c->_runnable = true;
      c->Start();
    }
  }
}

template <int S>
void Engine::RunStepList() {
  auto& list = _steps[S];
  // Fixed before the walk: a component listed during the pass waits for the next one. The walk
  // goes by index because such an addition may move the list's storage.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->_runnable) continue;
    if constexpr (S == kUpdate) c->Update();
    if constexpr (S == kLate) c->LateUpdate();
    if constexpr (S == kFixed) c->FixedUpdate();
  }
}

// Leaves a hole as Unlist does, but also marks the step unused, so List passes it over from then
// on.
void Engine::DropStep(Component* c, int s) {
  c->_stepUnused[s] = true;
  if (c->_stepSlot[s] < 0) return;
  _steps[s][static_cast<size_t>(c->_stepSlot[s])] = nullptr;
  c->_stepSlot[s] = -1;
  ++_holes;
}

void Engine::RunStep(int s) {
  switch (s) {
    case kUpdate: RunStepList<kUpdate>(); break;
    case kLate: RunStepList<kLate>(); break;
    case kFixed: RunStepList<kFixed>(); break;
  }
}

void Engine::Frame(float realDelta) {
  // A long stall (loading, a debugger, a phone waking) must not turn into a burst of physics
  // steps and a jump in game time, so one frame never covers more than 0.1 s.
  realDelta = std::clamp(realDelta, 0.f, 0.1f);
  ++_frame;
  // The clamped value: a 3 s stall reads as 0.1 here too.
  _unscaledDelta = realDelta;
  _realtime += realDelta;
  // With a time scale of 0.5 a 0.04 s frame adds 0.02 s of game time. At 0 game time stands still,
  // yet Update, LateUpdate and Render still run.
  _deltaTime = realDelta * _timeScale;
  _time += _deltaTime;

  static const int gameLogic = Profiler::Section("game logic");
  static const int destroying = Profiler::Section("destroying");
  // Read once for the frame, so that each Begin gets its End even if the profiler is switched
  // meanwhile.
  const bool profiling = Profiler::enabled();
  // Each system's part of the frame, timed as its own section when the profiler is on. A
  // system added while the frame runs extends the list, so it is walked by index and its
  // sections are named as it grows.
  auto forSystems = [&](auto&& call) {
    for (size_t i = 0; i < _systems.size(); ++i) {
      if (profiling) {
        if (_systemSections.size() != _systems.size()) NameSystemSections();
        Profiler::Begin(_systemSections[i]);
      }
      call(*_systems[i]);
      if (profiling) Profiler::End();
    }
  };

  {
    ProfileScope scope(gameLogic);
    // Starts run ahead of the fixed steps, so that no component gets FixedUpdate before its Start.
    RunPendingStarts();
  }
  int fixedSteps = 0;
  // Catches up in whole steps. With a step of 0.02, _fixedTime 1.00 and _time 1.05 it runs at 1.02
  // and 1.04, and the 0.01 left carries over to the next frame. A short frame may run none.
  while (_fixedTime + _fixedDelta <= _time + kTimeEpsilon && fixedSteps < 10) {
    _fixedTime += _fixedDelta;
    ++fixedSteps;
    _inFixed = true;
    {
      ProfileScope scope(gameLogic);
      RunStep(kFixed);
    }
    // Systems step after the components' FixedUpdate, so they work on what it changed in this same
    // step.
    forSystems([&](EngineSystem& s) { s.FixedStep(_fixedDelta); });
    _inFixed = false;
  }
  if (fixedSteps == 10) _fixedTime = _time;  // a high time scale: drop the backlog
  {
    ProfileScope scope(gameLogic);
    // A second pass for components woken during the fixed steps, so they have started before the
    // Update below.
    RunPendingStarts();
    RunStep(kUpdate);
    // Delayed calls come after Update, so one made there with no delay runs in the same frame.
    // Routines follow and see the effects of both.
    RunInvokes();
    RunRoutines(false);
  }
  forSystems([&](EngineSystem& s) { s.AfterUpdate(_deltaTime); });
  {
    ProfileScope scope(gameLogic);
    RunStep(kLate);
  }
  forSystems([](EngineSystem& s) { s.Render(); });
  {
    ProfileScope scope(gameLogic);
    // Resumes the routines waiting for the end of the frame, after Render and before queued
    // destruction.
    RunRoutines(true);
  }
  {
    ProfileScope scope(destroying);
    ProcessDestroys();
    // No step list is being walked at this point, so slots may move.
    CompactLists();
  }
  if (!_stocks.empty()) {
    ProfileScope scope(SpawnSection());
    TopUpStocks();
  }
  // Reset after TopUpStocks has read it, so the flag covers one frame.
  _copiedThisFrame = false;
  if (_pendingScene.has) {
    // Moved out and cleared before loading: an Awake in the new scene may itself call LoadScene,
    // and that request must survive until the next frame.
    PendingScene p = std::move(_pendingScene);
    _pendingScene = {};
    // LoadScene by name stores index -1, so the sign tells the two kinds of request apart.
    if (p.index >= 0) {
      LoadSceneNow(p.index, std::move(p.args));
    } else {
      LoadSceneNow(p.name, std::move(p.args));
    }
  }
}

int Engine::SpawnSection() {
  static const int spawning = Profiler::Section("spawning");
  return spawning;
}

void Engine::NameSystemSections() {
  _systemSections.clear();
  for (auto& s : _systems) _systemSections.push_back(Profiler::Section(s->profileName()));
}

// ---------------------------------------------------------------- delayed calls

void Engine::AddInvoke(Component* c, const std::string& op, float delay) {
  const MethodInfo* m = c->type().FindMethod(op);
  // Just operations without an argument qualify, since RunInvokes has none to pass.
  if (!m || m->arg != ArgKind::None) {
    Log::Error(c->type().name + " on '" + c->gameObject().Path() +
               "': Invoke of unknown operation " + Log::Quote(op));
    return;
  }
  // A negative delay counts as zero. The sequence number keeps calls with equal due times in the
  // order they were made.
  _invokes.push_back({Ref<Component>(c), op, _time + std::max(0.f, delay), ++_invokeSeq});
}

void Engine::CancelInvoke(Component* c, const std::string& op) {
  uint64_t id = c->instanceId();
  std::erase_if(_invokes, [&](const Invoke& i) { return i.target.id() == id && (op.empty() || i.op == op); });
}

bool Engine::IsInvoking(const Component* c, const std::string& op) const {
  for (auto& i : _invokes) {
    if (i.target.id() == c->instanceId() && (op.empty() || i.op == op)) return true;
  }
  return false;
}

// Due calls are moved out of _invokes before any runs, because a call may add to that list. A
// zero-delay Invoke made by one of them therefore waits for the next frame.
void Engine::RunInvokes() {
  if (_invokes.empty()) return;
  std::vector<Invoke> due;
  std::erase_if(_invokes, [&](Invoke& i) {
    if (!i.target) return true;
    if (i.due > _time + kTimeEpsilon) return false;
    due.push_back(std::move(i));
    return true;
  });
  // By due time, then by request: calls 7 and 4, both due at 2.0, run as 4, 7.
  std::sort(due.begin(), due.end(), [](const Invoke& a, const Invoke& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& i : due) {
    // Looked up again, as an earlier call in this batch may have removed the target.
    if (Component* c = i.target.get()) c->type().Call(*c, i.op);
  }
}

// ---------------------------------------------------------------- routines

RoutineId Engine::StartRoutine(Component* c, Routine r) {
  // Tests the object and not the component, so a disabled component on an active object may start
  // routines.
  if (!c->gameObject().activeInHierarchy()) {
    Log::Error("routine not started: object '" + c->gameObject().Path() + "' is inactive");
    return 0;
  }
  // From here the engine owns the coroutine frame and must destroy it.
  Routine::Handle h = r.Release();
  if (!h) return 0;
  auto e = std::make_unique<RoutineEntry>();
  e->id = _nextRoutine++;
  e->owner = Ref<Component>(c);
  e->handle = h;
  RoutineEntry& ref = *e;
  _routines.push_back(std::move(e));
  RoutineId id = ref.id;
  Resume(ref);
  return id;
}

// Runs a routine to its next wait or its end, then frees the frame if it finished or was stopped
// meanwhile.
void Engine::Resume(RoutineEntry& e) {
  e.running = true;
  // Reset so that an earlier wait cannot be taken for a new one. RunRoutines never resumes an
  // entry left at None.
  e.handle.promise().wait = RoutineWait::None;
  e.handle.resume();
  e.running = false;
  if (e.handle.done() || e.stopped) {
    e.handle.destroy();
    e.handle = {};
  }
}

// A routine that stops itself is just marked: it runs on to its next wait and is destroyed there.
// An id that is unknown or already finished does nothing.
void Engine::StopRoutine(RoutineId id) {
  for (auto& e : _routines) {
    if (e->id != id || !e->handle) continue;
    e->stopped = true;
    if (!e->running) {
      e->handle.destroy();
      e->handle = {};
    }
  }
}

void Engine::StopRoutinesOf(const Component* c) {
  uint64_t id = c->instanceId();
  // The entries stay in the list with an empty handle, because RunRoutines may be walking it by
  // index; it sweeps them out at its end.
  for (auto& e : _routines) {
    if (e->owner.id() != id || !e->handle) continue;
    e->stopped = true;
    if (!e->running) {
      e->handle.destroy();
      e->handle = {};
    }
  }
}

int Engine::routineCount() const {
  int n = 0;
  // Finished entries not yet swept have no handle and are not counted.
  for (auto& e : _routines) n += e->handle ? 1 : 0;
  return n;
}

void Engine::RunRoutines(bool endOfFrame) {
  // Routines started during this pass have already run to their first wait and are not looked at
  // until the next pass.
  const size_t n = _routines.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *_routines[i];
    if (!e.handle) continue;
    if (!e.owner) {
      e.handle.destroy();
      e.handle = {};
      continue;
    }
    auto& p = e.handle.promise();
    bool ready = false;
    switch (p.wait) {
      case RoutineWait::None: break;
      // The frame test makes even a wait of zero seconds last until a later frame.
      case RoutineWait::Seconds: ready = !endOfFrame && _frame > p.afterFrame && _time + kTimeEpsilon >= p.until; break;
      case RoutineWait::NextFrame: ready = !endOfFrame && _frame > p.afterFrame; break;
      // A routine that waits for the end of the frame again inside this pass resumes next frame,
      // as each entry is visited once per pass.
      case RoutineWait::EndOfFrame: ready = endOfFrame; break;
      // The predicate comes last, so it is not called in the end-of-frame pass or before a later
      // frame. Without a predicate the routine stays waiting.
      case RoutineWait::Until: ready = !endOfFrame && _frame > p.afterFrame && p.predicate && p.predicate(); break;
    }
    if (ready) Resume(e);
  }
  std::erase_if(_routines, [](const std::unique_ptr<RoutineEntry>& e) { return !e->handle && !e->running; });
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(const std::string& name, Transform* parent) {
  _objects.push_back(std::make_unique<GameObject>(name));
  GameObject* go = _objects.back().get();
  go->_engine = this;
  // Parented before SyncActive, so an object made under an inactive parent starts out inactive.
  if (parent) go->transform().SetParent(parent, false);
  SyncActive(go);
  return go;
}

// A copy of a tree made in steps: first every object with its components, in the tree's order
// (parents before children, children in order), then every component's fields, once the whole
// tree is there for references inside it to be remapped. Instantiate makes it in one go; a stock
// of copies made ahead makes it a few items a frame.
struct Engine::CopyJob {
  std::vector<std::unique_ptr<GameObject>> out;
  GameObject* root = nullptr;
  // The table and lists keep their memory from copy to copy: allocated afresh, their kilobytes
  // made the allocator sweep its free lists on every spawn.
  CopyContext ctx;
  // Originals and their copies, in the order made; the second phase walks these to copy fields.
  std::vector<std::pair<const Component*, Component*>> pairs;
  std::vector<std::pair<const GameObject*, GameObject*>> todo;  // (original, the copy's parent)
  size_t fieldsDone = 0;
  // True from Begin until Step reports the copy whole; in between the job must not be begun again.
  bool busy = false;

  void Begin(const GameObject& original) {
    // Sized up front: a character is some forty objects and a hundred components, and growing
    // the table and lists as the copy goes was a good part of a spawn.
    size_t objects = 0, components = 0;
    auto count = [&](auto& self, const GameObject& g) -> void {
      ++objects;
      components += g._components.size();
      for (Transform* ch : g.transform().children()) self(self, ch->gameObject());
    };
    count(count, original);
    // Each object is entered along with its Transform, hence twice: 40 objects with 100 components
    // need 180 entries.
    ctx.Reserve(2 * objects + components);
    pairs.clear();
    pairs.reserve(components);
    out.reserve(out.size() + objects);
    todo.clear();
    todo.emplace_back(&original, nullptr);
    fieldsDone = 0;
    root = nullptr;
    busy = true;
  }

  // Works until `budget` (objects and components made, components' fields copied) is spent;
  // true once the copy is whole.
  bool Step(int& budget) {
    while (budget > 0 && !todo.empty()) {
      // Taken by value, since pop_back destroys the entry.
      const auto [src, parent] = todo.back();
      todo.pop_back();
      GameObject* dst = MakeObject(*src, parent);
      if (!root) root = dst;
      const auto& children = src->transform().children();
      // Pushed last to first, so the first child is made first and the copy's children keep the
      // original order.
      for (size_t i = children.size(); i-- > 0;) todo.emplace_back(&children[i]->gameObject(), dst);
      // An object is made whole, so the budget may go below zero: with 3 left, one with 5
      // components costs 6 and leaves -3.
      budget -= 1 + static_cast<int>(src->_components.size());
    }
    if (!todo.empty()) return false;
    // Goes on from fieldsDone, so a call with a new budget resumes where the last one stopped.
    for (; budget > 0 && fieldsDone < pairs.size(); ++fieldsDone, --budget) {
      const auto& [src, dst] = pairs[fieldsDone];
      for (const FieldInfo& f : src->type().fields) f.copy(*src, *dst, ctx);
    }
    if (fieldsDone < pairs.size()) return false;
    busy = false;
    return true;
  }

  GameObject* MakeObject(const GameObject& src, GameObject* parent) {
    out.push_back(std::make_unique<GameObject>(src.name()));
    GameObject* dst = out.back().get();
    dst->_tag = src._tag;
    dst->_layer = src._layer;
    dst->_static = src._static;
    dst->_viewFacing = src._viewFacing;
    // The object's own switch is copied, but not whether it is a template, persistent or awake.
    // The copy begins as a new object and SyncActive works out the rest.
    dst->_activeSelf = src._activeSelf;
    Transform& st = src.transform();
    Transform& dt = dst->transform();
    dt.SetLocalPosition(st.localPosition());
    dt.SetLocalRotation(st.localRotation());
    dt.SetLocalScale(st.localScale());
    if (parent) dt.SetParent(&parent->transform(), false);
    // Enters the object and its Transform in the table, so that references to either inside the
    // tree can be pointed at the copy.
    ctx.Add(src, dst);
    ctx.Add(st, &dt);
    dst->_components.reserve(src._components.size());
    for (auto& c : src._components) {
      const TypeInfo& t = c->type();
      // Without a factory the component is left out and logged; the rest of the object is still
      // copied.
      if (!t.create) {
        Log::Error("cannot copy component '" + t.name + "' of '" + src.Path() + "': type not registered");
        continue;
      }
      auto nc = t.create();
      nc->_type = &t;
      nc->_enabled = c->_enabled;
      ctx.Add(*c, nc.get());
      pairs.emplace_back(c.get(), nc.get());
      nc->_gameObject = dst;
      // Added directly rather than through AttachComponent, so nothing wakes while the tree is
      // incomplete.
      dst->_components.push_back(std::move(nc));
    }
    return dst;
  }
};

// A template's copies made ahead, and the next one in the making.
struct Engine::CopyStock {
  const GameObject* original = nullptr;
  int want = 0;
  struct Copy {
    std::vector<std::unique_ptr<GameObject>> objects;
    GameObject* root = nullptr;
  };
  std::vector<Copy> ready;  // taken from the back
  // Each stock has its own job, so that a half-made copy can wait here between frames.
  CopyJob job;
};

GameObject* Engine::CloneInto(const GameObject& original, std::vector<std::unique_ptr<GameObject>>& out) {
  // A copy never copies inside itself (field copies only copy values), which the flag checks.
  static CopyJob job;
  assert(!job.busy && "CloneInto re-entered from a field copy");
  job.out.clear();
  job.Begin(original);
  // With this budget a single Step finishes the whole tree.
  int unlimited = std::numeric_limits<int>::max();
  job.Step(unlimited);
  out.reserve(out.size() + job.out.size());
  for (auto& o : job.out) out.push_back(std::move(o));
  job.out.clear();
  // Still valid after the moves above: the owning pointers changed hands, the objects did not
  // move.
  return job.root;
}

void Engine::PrepareCopies(const GameObject& original, int count) {
  auto it = std::find_if(_stocks.begin(), _stocks.end(), [&](const auto& st) { return st->original == &original; });
  if (!original._template) {
    Log::Error("engine: copies made ahead of " + Log::Quote(original.name()) +
               ", which is no template; none kept");
    return;
  }
  // A count of zero or less drops the stock along with any half-made copy.
  if (count <= 0) {
    if (it != _stocks.end()) _stocks.erase(it);
    return;
  }
  if (it == _stocks.end()) {
    _stocks.push_back(std::make_unique<CopyStock>());
    it = _stocks.end() - 1;
    (*it)->original = &original;
  }
  CopyStock& st = **it;
  st.want = count;
  while (static_cast<int>(st.ready.size()) > count) st.ready.pop_back();
  // Fills the stock before returning; spreading the work over frames applies just to the refills
  // in TopUpStocks.
  while (static_cast<int>(st.ready.size()) < count) {
    CopyStock::Copy c;
    c.root = CloneInto(original, c.objects);
    st.ready.push_back(std::move(c));
  }
}

int Engine::preparedCopies(const GameObject& original) const {
  for (const auto& st : _stocks) {
    if (st->original == &original) return static_cast<int>(st->ready.size());
  }
  return 0;
}

// Refills the stocks a little each frame. By its item count a tree of 40 objects and 100
// components costs 140 to make and 100 for the fields, 240 in all, or about ten frames.
void Engine::TopUpStocks() {
  // About a tenth of a character a frame; the scene's first frame is still its load.
  constexpr int kItemsPerFrame = 24;
  const bool firstFrame = inSceneFirstFrame();
  // A frame that has already instantiated something is spared this extra work, except in the
  // scene's first frame, where the budget has no limit.
  if (_copiedThisFrame && !firstFrame) return;
  int budget = firstFrame ? std::numeric_limits<int>::max() : kItemsPerFrame;
  for (auto& sp : _stocks) {
    CopyStock& st = *sp;
    while (budget > 0 && static_cast<int>(st.ready.size()) < st.want) {
      // A busy job holds a copy begun in an earlier frame; beginning again would throw that work
      // away.
      if (!st.job.busy) {
        st.job.out.clear();
        st.job.Begin(*st.original);
      }
      if (!st.job.Step(budget)) break;
      CopyStock::Copy c;
      c.root = st.job.root;
      c.objects = std::move(st.job.out);
      st.job.out.clear();
      st.ready.push_back(std::move(c));
    }
    if (budget <= 0) break;
  }
}

// Gives the engine a copy, ready-made if the stock has one and otherwise made now. The copy is
// still inactive: the caller must run SyncActive once it is placed.
GameObject* Engine::AdoptClone(const GameObject& original, Transform* parent) {
  _copiedThisFrame = true;
  std::vector<std::unique_ptr<GameObject>> made;
  GameObject* root = nullptr;
  for (auto& st : _stocks) {
    if (st->original != &original || st->ready.empty()) continue;
    made = std::move(st->ready.back().objects);
    root = st->ready.back().root;
    st->ready.pop_back();
    break;
  }
  if (!root) root = CloneInto(original, made);
  for (auto& o : made) {
    o->_engine = this;
    _objects.push_back(std::move(o));
  }
  if (parent) root->transform().SetParent(parent, false);
  return root;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
  ProfileScope scope(SpawnSection());
  GameObject* root = AdoptClone(original, parent);
  SyncActive(root);
  return root;
}

GameObject* Engine::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
  ProfileScope scope(SpawnSection());
  GameObject* root = AdoptClone(original, parent);
  // Placed before SyncActive, so Awake and OnEnable already see the final position.
  root->transform().SetPositionAndRotation(position, rotation);
  SyncActive(root);
  return root;
}

void Engine::Destroy(GameObject* obj, float delay) {
  if (!obj || obj->_template || obj->_destroyQueued) return;
  if (delay > 0) {
    // Counted in game time, so it does not run down while the time scale is 0.
    _timedDestroys.push_back({Ref<GameObject>(obj), _time + delay});
    return;
  }
  // The object lives on until ProcessDestroys. If it is queued twice, the second entry's Ref finds
  // nothing by its turn.
  _destroyQueue.emplace_back(obj);
}

void Engine::Destroy(Component* c) {
  if (!c || c->_destroyQueued || c->gameObject()._template) return;
  _componentDestroyQueue.emplace_back(c);
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // The mark goes on the root, because UnloadScene looks at roots and keeps or destroys whole
  // trees.
  obj->transform().root().gameObject()._persistent = true;
}

void Engine::DestroyComponentNow(Component* c) {
  // Set first: it makes SyncComponent see the component as no longer live, and makes further
  // Destroy calls on it return.
  c->_destroyQueued = true;
  SyncComponent(c);  // OnDisable when it was live
  StopRoutinesOf(c);
  if (c->_awoken) c->OnDestroy();
  Unlist(c);
  auto& v = c->_gameObject->_components;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->get() == c) {
      // Taken out of the list before it is freed, so the object no longer shows the component
      // while its destructor runs.
      std::unique_ptr<Component> keep = std::move(*it);
      v.erase(it);
      break;  // `keep` frees the component here
    }
  }
}

void Engine::DestroyNow(GameObject* go) {
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    subtree.push_back(g);
    for (Transform* c : g->_transform->children()) stack.push_back(&c->gameObject());
  }
  // The whole subtree is marked before any step runs, so OnDisable and OnDestroy see it as going
  // and cannot queue its parts again.
  for (GameObject* g : subtree) g->_destroyQueued = true;
  SyncActive(go);  // OnDisable for every live component, routines stopped
  for (GameObject* g : subtree) {
    for (auto& c : g->_components) {
      c->_destroyQueued = true;
      // Needed besides SyncActive, which gives no notice to objects that were already inactive.
      StopRoutinesOf(c.get());
      if (c->_awoken) c->OnDestroy();
      Unlist(c.get());
    }
  }
  // Detached after the steps have run, so they still see the parent, and before freeing, so the
  // parent keeps no pointer to it.
  go->_transform->SetParent(nullptr, false);
  // Children first, so no object outlives the parent its transform points at.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    auto pos = std::find_if(_objects.begin(), _objects.end(), [g](auto& p) { return p.get() == g; });
    if (pos != _objects.end()) {
      std::unique_ptr<GameObject> keep = std::move(*pos);
      _objects.erase(pos);
    }
  }
}

// Moves the timed requests now due into the queue, then empties both queues, components before
// objects in each round.
void Engine::ProcessDestroys() {
  for (auto it = _timedDestroys.begin(); it != _timedDestroys.end();) {
    if (!it->target) {
      it = _timedDestroys.erase(it);
    } else if (it->due <= _time + kTimeEpsilon) {
      _destroyQueue.push_back(it->target);
      it = _timedDestroys.erase(it);
    } else {
      ++it;
    }
  }
  // Steps run while destroying may queue more; keep going until the queues are empty.
  while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
    // Works on a batch taken out of the member, since an OnDestroy may append to the queue
    // meanwhile.
    auto comps = std::move(_componentDestroyQueue);
    _componentDestroyQueue.clear();
    for (auto& r : comps) {
      if (Component* c = r.get()) DestroyComponentNow(c);
    }
    auto objs = std::move(_destroyQueue);
    _destroyQueue.clear();
    for (auto& r : objs) {
      if (GameObject* g = r.get()) DestroyNow(g);
    }
  }
}

// A separate list in creation order, inactive objects included, so callers may destroy objects
// while walking it.
std::vector<GameObject*> Engine::Roots() const {
  std::vector<GameObject*> out;
  for (auto& o : _objects) {
    if (!o->_transform->parent()) out.push_back(o.get());
  }
  return out;
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
  // "Level/Door" looks for an active root named Level and asks it for Door. A name without a slash
  // matches an active object at any depth, the earliest created first.
  size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (GameObject* r : Roots()) {
      // Several roots may share a name; when the child is missing or inactive under one, the next
      // is tried.
      if (r->name() != rootName || !r->activeInHierarchy()) continue;
      GameObject* g = r->FindChild(nameOrPath.substr(slash + 1));
      if (g && g->activeInHierarchy()) return g;
    }
    return nullptr;
  }
  for (auto& o : _objects) {
    if (o->activeInHierarchy() && !o->_destroyQueued && o->name() == nameOrPath) return o.get();
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (auto& o : _objects) {
    if (o->activeInHierarchy() && !o->_destroyQueued && o->tag() == tag) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : _objects) {
    if (o->activeInHierarchy() && !o->_destroyQueued && o->tag() == tag) out.push_back(o.get());
  }
  return out;
}

void Engine::NotifyApplicationPause(bool paused) {
  // Collected first, because a handler may create, disable or destroy objects. Components hear the
  // notice first, then the systems, then the event's listeners.
  std::vector<Ref<Component>> live;
  for (auto& o : _objects) {
    for (auto& c : o->_components) {
      if (c->_live) live.emplace_back(c.get());
    }
  }
  for (auto& r : live) {
    if (Component* c = r.get()) c->OnApplicationPause(paused);
  }
  for (auto& s : _systems) s->ApplicationPause(paused);
  applicationPause.Raise(paused);
}

size_t Engine::NotifyLowMemory() {
  size_t total = 0;
  std::string parts;
  for (auto& s : _systems) {
    const size_t freed = s->ReleaseRebuildable();
    if (freed == 0) continue;
    total += freed;
    // Whole kilobytes, rounded down: two systems freeing 1536 bytes each show 1 KB apiece against
    // a total of 3 KB.
    parts += (parts.empty() ? "" : ", ") + s->profileName() + " " + std::to_string(freed / 1024) + " KB";
  }
  Log::Info("low memory: released " + std::to_string(total / 1024) + " KB that is made again when needed" +
            (parts.empty() ? std::string(" (nothing held)") : " (" + parts + ")"));
  return total;
}

// ---------------------------------------------------------------- scenes and templates

void Engine::LoadScene(int index, SceneArgs args) {
  // Replaces any request still waiting, so the last call in a frame wins. The load happens at the
  // end of Frame.
  _pendingScene = {true, index, {}, std::move(args)};
}

void Engine::LoadScene(const std::string& name, SceneArgs args) {
  _pendingScene = {true, -1, name, std::move(args)};
}

bool Engine::LoadSceneNow(int index, SceneArgs args) {
  const auto& scenes = _project.scenes();
  if (index < 0 || index >= static_cast<int>(scenes.size())) {
    Log::Error("no scene with build index " + std::to_string(index));
    return false;
  }
  return LoadSceneFile(scenes[static_cast<size_t>(index)], index, std::move(args));
}

bool Engine::LoadSceneNow(const std::string& name, SceneArgs args) {
  const auto& scenes = _project.scenes();
  auto it = std::find(scenes.begin(), scenes.end(), name);
  if (it == scenes.end()) {
    Log::Error("no scene named " + Log::Quote(name) + " in the project's scene list");
    return false;
  }
  return LoadSceneFile(name, static_cast<int>(it - scenes.begin()), std::move(args));
}

bool Engine::LoadSceneFile(const std::string& name, int index, SceneArgs args) {
  std::string rel = "scenes/" + name + ".json";
  std::string text, err;
  if (!_assets.ReadText(rel, text, err)) {
    Log::Error("scene " + Log::Quote(name) + " not loaded: " + err);
    return false;
  }
  // Read and parsed in full before ApplyLoadedScene unloads anything, so a scene that fails to
  // load leaves the present one running.
  LoadedTree tree;
  if (!SceneLoader::Parse(*this, "assets/" + rel, text, false, tree, err)) {
    Log::Error("scene " + Log::Quote(name) + " not loaded: " + err);
    return false;
  }
  return ApplyLoadedScene(tree, name, index, std::move(args));
}

bool Engine::LoadSceneFromJson(const std::string& json, const std::string& label, int index,
                               SceneArgs args) {
  LoadedTree tree;
  std::string err;
  if (!SceneLoader::Parse(*this, label, json, false, tree, err)) {
    Log::Error("scene not loaded: " + err);
    return false;
  }
  // The label also becomes the scene's name.
  return ApplyLoadedScene(tree, label, index, std::move(args));
}

void Engine::UnloadScene() {
  _stocks.clear();
  // Systems are told while the old scene's objects still exist.
  for (auto& s : _systems) s->SceneUnloading();
  for (GameObject* r : Roots()) {
    if (!r->_persistent && Object::Find(r->instanceId())) DestroyNow(r);
  }
  _destroyQueue.clear();
  _componentDestroyQueue.clear();
  _timedDestroys.clear();
  CompactLists();
}

// Hands the parsed objects to the engine, which must own them before SyncActive runs their steps.
void Engine::Adopt(LoadedTree& tree) {
  for (auto& o : tree.objects) {
    o->_engine = this;
    _objects.push_back(std::move(o));
  }
  tree.objects.clear();
}

bool Engine::ApplyLoadedScene(LoadedTree& tree, const std::string& name, int index,
                              SceneArgs args) {
  UnloadScene();
  // Copied before UnloadScene's successor steps begin, as the walk below runs game code.
  std::vector<GameObject*> roots = tree.roots;
  Adopt(tree);
  _sceneLoadedAt = _frame;
  _sceneIndex = index;
  _sceneName = name;
  // Name, index and arguments are in place before SyncActive, so Awake and OnEnable run with the
  // new scene's values.
  _sceneArgs = std::move(args);
  ++_sceneLoads;
  // A scene left while paused at 0 would otherwise freeze the game time of the next.
  _timeScale = 1;
  for (GameObject* r : roots) {
    if (Object::Find(r->instanceId())) SyncActive(r);
  }
  // Comes after the scene's Awake and OnEnable steps and before any Start, since those wait for
  // RunPendingStarts in a frame.
  for (auto& s : _systems) s->SceneLoaded();
  return true;
}

GameObject* Engine::LoadTemplate(const std::string& path, std::string* errOut) {
  // Spellings of one path share a cache entry: "a/../b/x.json" and "b/x.json" both give
  // "b/x.json".
  std::string norm = std::filesystem::path(path).lexically_normal().string();
  if (auto it = _templates.find(norm); it != _templates.end()) return it->second.root;
  std::string err, text;
  auto fail = [&](const std::string& m) -> GameObject* {
    if (errOut) *errOut = m;
    return nullptr;
  };
  // Parsing a template may load others. If A needs B and B needs A, the second request for A finds
  // it here and fails instead of recursing without end.
  if (std::find(_templatesLoading.begin(), _templatesLoading.end(), norm) != _templatesLoading.end()) {
    return fail("template " + Log::Quote(path) + " refers to itself");
  }
  if (!_assets.ReadText(path, text, err)) return fail("template " + Log::Quote(path) + ": " + err);
  _templatesLoading.push_back(norm);
  LoadedTree tree;
  bool ok = SceneLoader::Parse(*this, "assets/" + norm, text, true, tree, err);
  // Removed before the result is checked, so a failed parse does not make a later try look like a
  // cycle.
  _templatesLoading.pop_back();
  if (!ok) return fail(err);
  // Entered after a successful parse, so a failure is not cached and the next call reads the file
  // again.
  TemplateFile& tf = _templates[norm];
  tf.root = tree.roots.front();
  // Kept here and not in _objects, so Find, Roots and the pause notice do not come across
  // templates.
  tf.objects = std::move(tree.objects);
  return tf.root;
}

GameObject* Engine::AddTemplateFromJson(const std::string& key, const std::string& json, std::string* errOut) {
  LoadedTree tree;
  std::string err;
  if (!SceneLoader::Parse(*this, key, json, true, tree, err)) {
    if (errOut) *errOut = err;
    return nullptr;
  }
  // The key is used as given, without normalising. Reusing one replaces the old template and frees
  // its objects, so no pointer to the old root may be in use.
  TemplateFile& tf = _templates[key];
  tf.root = tree.roots.front();
  tf.objects = std::move(tree.objects);
  return tf.root;
}

// These free functions act on the current engine and need one to exist.
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  return Engine::Current().Instantiate(original, position, rotation, parent);
}
void Destroy(GameObject* obj, float delay) { Engine::Current().Destroy(obj, delay); }
void DontDestroyOnLoad(GameObject* obj) { Engine::Current().DontDestroyOnLoad(obj); }

}  // namespace vigil
