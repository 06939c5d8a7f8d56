// The whole simulated frame of the game scene headless (physics, navigation, animation, game
// logic, spawning) with the hero where the most districts are active, at the default
// population and at four times it: every populated district's _relativeSize quadrupled and four
// cars per traffic waypoint, the districts filled to their caps before timing and the crowd
// sized for them. Prints the population reached, the median and the 99th percentile of the
// frame time beside the goals, and a breakdown of the frame by section; then, at the default
// population, what a fight in that spot adds to the frame. Never fails on a time.
// Each size plays in a process of its own; their timed frames alternate in blocks, a few rounds
// of fresh processes: on a shared machine the load changes from one half-minute to the next, and
// sizes timed one after the other put the same build's growth anywhere from 3.6x to 6.4x. The
// rounds replay the same frames, so the goals read each frame's median over the rounds. Frames are timed by the thread's CPU time (the wall clock,
// which also counts the moments other processes held the core, is printed beside it).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "game/city/CityDump.h"
#include "game/city/DetectorFollower.h"
#include "game/city/DistrictController.h"
#include "game/city/DistrictDetector.h"
#include "game/combat/Enemy.h"
#include "game/combat/FightController.h"
#include "game/combat/FightManager.h"
#include "game/city/TrafficDistrict.h"
#include "game/GameTypes.h"
#include "game/interface/LocalizationManager.h"
#include "game/hero/HeroDump.h"
#include "game/hero/PlayerControl.h"
#include "game/hero/PlayerStats.h"
#include "game/interface/UIManager.h"
#include "game/missions/QuestManager.h"
#include "platform/Systems.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Profiler.h"
#include "platform/SimulationHash.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/prefs/Prefs.h"

using namespace vigil;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr double kBudgetMs = 16.7;
constexpr double kGoalMs = 2.0;           // 12% of a 60 Hz frame on one core here
constexpr double kGoalP99Ratio = 1.5;     // P99 against the median
constexpr double kGoalGrowthX4 = 4.4;     // four times the population against the default
constexpr int kTimedFrames = 1200;
constexpr int kProfiledFrames = 600;
constexpr int kRounds = 5;  // both sizes side by side, this many times
constexpr int kMissionsDone = 2;  // "CurQuest" once both missions are won

// Reaches a district's spawn call from outside its class, as its own timer would.
struct SpawnAccess : BaseDistrict {
  static void Spawn(BaseDistrict& d, int waypoint) { (d.*(&SpawnAccess::SpawnEntity))(waypoint); }
};

void Run(Engine& engine, int frames) {
  for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
}

struct Mover {
  Engine& engine;
  GameObject* dummy = nullptr;  // stands in for the hero when the scene has none
  void MoveTo(const Vec3& p) {
    std::string err;
    if (PlayerControl::Instance && TeleportHero(p, err)) return;
    if (!dummy) {
      dummy = engine.CreateObject("BenchTarget");
      for (auto* f : engine.FindObjectsOfType<DetectorFollower>(true)) f->Target = &dummy->transform();
    }
    dummy->transform().SetPosition(p);
  }
};

int ActiveDistricts(Engine& engine) { return CityDump(engine)["activeDistricts"].get<int>(); }

// Detector centres and the midpoints of every pair: the busiest of them is where the most
// districts switch on.
Vec3 BusiestSpot(Engine& engine, Mover& mover) {
  std::vector<Vec3> centres;
  for (auto* d : engine.FindObjectsOfType<DistrictDetector>(true)) centres.push_back(d->transform().position());
  std::vector<Vec3> candidates = centres;
  for (size_t i = 0; i < centres.size(); ++i) {
    for (size_t j = i + 1; j < centres.size(); ++j) candidates.push_back((centres[i] + centres[j]) * 0.5f);
  }
  Vec3 best(0);
  int bestCount = -1;
  for (Vec3 c : candidates) {
    c.y = 0.2f;
    mover.MoveTo(c);
    Run(engine, 6);
    int n = ActiveDistricts(engine);
    if (n > bestCount) {
      bestCount = n;
      best = c;
    }
  }
  return best;
}

// Fills every active populated district to its cap, one entity per district every few frames
// (so they do not stack on one waypoint), and adds cars in waves to the traffic districts
// until each waypoint has had `carsPerWaypoint`, each wave after the last has driven off.
void Fill(Engine& engine, int carsPerWaypoint) {
  for (int wave = 1; wave < carsPerWaypoint; ++wave) {
    for (auto* t : engine.FindObjectsOfType<TrafficDistrict>()) {
      for (int i = 0; i < static_cast<int>(t->Waypoints.size()); ++i) SpawnAccess::Spawn(*t, i);
    }
    Run(engine, 60 * 4);
  }
  for (int round = 0; round < 2000; ++round) {
    bool any = false;
    for (auto* d : engine.FindObjectsOfType<DistrictController>()) {
      if (static_cast<int>(d->EntityList.size()) >= d->maxEntityCount()) continue;
      SpawnAccess::Spawn(*d, -1);
      any = true;
    }
    if (!any) break;
    Run(engine, 10);
  }
  Run(engine, 60 * 10);  // let the spawns spread out and settle
}

struct Section {
  std::string name;
  double msPerFrame;
  double perFrame;  // calls, or events for a counter
  bool counter;
};

// ---------------------------------------------------------------- a fight in the busiest spot

constexpr double kFightGoal = 0.10;  // what a fight adds, as a share of the street's frame
constexpr int kFightRounds = 6;      // alternating street and fight rounds (drift cancels out)
constexpr int kFightRoundFrames = 240;
constexpr int kFightSettleFrames = 30;  // after each switch, not timed

struct FightResult {
  bool ran = false;
  // Medians over the rounds' frames: the street as it is, the street with its traffic halted as
  // in a fight (the districts told, no fighters), and a fight.
  double streetMs = 0, haltedMs = 0, fightMs = 0;
  int punches = 0;                   // the thug's attacks begun in the timed fight frames
  float heroHealth = 0;
  bool opponentStanding = false;
};

struct Result {
  int districts = 0, walkers = 0, cars = 0, agents = 0;
  int avoidance[3] = {0, 0, 0};  // agents by avoidance level: full, reduced, coarse
  int animators = 0;
  double posed = 0;  // animators whose bones were posed, per frame
  double median = 0, p99 = 0, worst = 0;  // the frame's CPU time
  double wallMedian = 0, wallP99 = 0, wallWorst = 0;
  std::vector<double> frames;  // each timed frame's CPU time, in play order
  uint64_t stateHash = 0;      // the simulation's state after the timed frames
  std::vector<Section> sections;
  // The profiled frames at or above their P99: what they spend beyond the median frame, by
  // section (msPerFrame: the tail frames' mean less the section's median over all frames).
  std::vector<Section> tail;
  int tailFrames = 0;
  FightResult fight;  // default size only
};

// CPU time of this thread, ms. A frame is timed by it: on a machine busy with other work the
// wall clock also counts the moments the scheduler gave the core to someone else, which say
// nothing of the frame (both are printed).
double ThreadMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// The thug nearest the hero is brought beside him and the fight starts as the FIGHT button
// starts it; the hero keeps his guard up, so the fight lasts every round while the thug's AI
// closes in and punches. Rounds of street, halted-street and fight frames alternate. A fight
// stops the cars, which makes its frame cheaper than the street's; the fight's own cost is what
// it adds to the halted street.
FightResult MeasureFight(Engine& engine) {
  FightResult r;
  FightManager* manager = FightManager::Instance;
  PlayerControl* hero = PlayerControl::Instance;
  if (!manager || !hero || !hero->Fighter()) return r;
  const Vec3 at = hero->transform().position();
  Enemy* thug = nullptr;
  for (Enemy* e : engine.FindObjectsOfType<Enemy>()) {
    if (e->Dead) continue;
    if (!thug || glm::distance(e->transform().position(), at) < glm::distance(thug->transform().position(), at))
      thug = e;
  }
  if (!thug) return r;
  std::vector<double> street, halted, fight;
  auto timed = [&](std::vector<double>& into, bool fighting) {
    for (int i = 0; i < kFightSettleFrames; ++i) engine.Frame(kFrame);
    FightController* fists = thug->FightController.get();
    bool attacking = fists && fists->CurrentState() == FighterStates::Attacking;
    for (int i = 0; i < kFightRoundFrames; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      engine.Frame(kFrame);
      into.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      const bool now = fists && fists->CurrentState() == FighterStates::Attacking;
      if (fighting && now && !attacking) ++r.punches;
      attacking = now;
    }
  };
  const Vec3 home = thug->transform().position();
  hero->Fighter()->Block(true);
  for (int round = 0; round < kFightRounds; ++round) {
    timed(street, false);
    manager->OnFight.Raise(true);
    timed(halted, false);
    manager->OnFight.Raise(false);
    thug->transform().SetPosition(at + hero->transform().forward() * 1.5f);
    thug->SwitchState(EnemyStates::Chasing);  // after the hero: listed, the button lit
    manager->StartFight(true);
    if (!manager->IsFight() || manager->currentEnemy() != thug) return r;
    hero->Fighter()->Block(true);
    timed(fight, true);
    manager->StartFight(false);
    hero->Fighter()->Block(true);
    thug->transform().SetPosition(home);
    thug->WaitForEndFight();  // back on his route, off the list
  }
  r.ran = true;
  r.streetMs = Percentile(street, 0.5);
  r.haltedMs = Percentile(halted, 0.5);
  r.fightMs = Percentile(fight, 0.5);
  r.heroHealth = static_cast<float>(PlayerStats::CurrentHealth());
  r.opponentStanding = !thug->Dead;
  return r;
}

// Sets up the scene at `factor` times the default population with the hero at `spot` and
// fills its districts.
bool Populate(Engine& engine, int factor, const Vec3& spot) {
  AddSystems(engine);
  // Room for every agent of the larger population: walkers and cars, with a margin.
  engine.System<Navigation>().SetMaxAgents(4096);
  if (!engine.LoadSceneNow("game")) return false;
  for (auto* d : engine.FindObjectsOfType<DistrictController>(true)) d->SetRelativeSize(d->relativeSize() * factor);
  Mover mover{engine};
  mover.MoveTo(spot);
  Run(engine, 60 * 5);
  Fill(engine, factor);
  return true;
}

bool FindBusiestSpot(Vec3& spot) {
  Random::Seed(7);
  Engine engine(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR);
  AddSystems(engine);
  if (!engine.LoadSceneNow("game")) return false;
  Mover mover{engine};
  spot = BusiestSpot(engine, mover);
  return true;
}

// What a size's process reports after its timed frames: the population reached and, when
// asked, the frame by section from profiled frames of their own (the timing hooks cost a
// little) and, at the default size, the fight.
void Report(Engine& engine, int factor, bool profile, Result& r) {
  auto city = CityDump(engine);
  r.districts = city["activeDistricts"].get<int>();
  r.walkers = city["walkers"].get<int>();
  r.cars = city["cars"].get<int>();
  if (auto* nav = engine.GetSystem<Navigation>()) r.agents = nav->agentCount();
  if (!profile) return;
  Profiler::Reset();
  Profiler::SetEnabled(true);
  int posed = 0;
  std::vector<std::vector<double>> frameMs;  // per profiled frame, each section's ms
  std::vector<double> frameTotal;
  std::vector<double> before;
  for (int i = 0; i < kProfiledFrames; ++i) {
    const double c0 = ThreadMs();
    engine.Frame(kFrame);
    frameTotal.push_back(ThreadMs() - c0);
    if (auto* anim = engine.GetSystem<AnimatorSystem>()) posed += anim->posesWritten();
    const std::vector<Profiler::Entry> now = Profiler::Totals();
    before.resize(now.size(), 0.0);
    std::vector<double> ms(now.size());
    for (size_t k = 0; k < now.size(); ++k) {
      const double v = now[k].counter ? static_cast<double>(now[k].calls) : now[k].seconds * 1000.0;
      ms[k] = v - before[k];
      before[k] = v;
    }
    frameMs.push_back(std::move(ms));
  }
  Profiler::SetEnabled(false);
  {
    const std::vector<Profiler::Entry> names = Profiler::Totals();
    const double cut = Percentile(frameTotal, 0.99);
    std::vector<size_t> tailIdx;
    for (size_t i = 0; i < frameTotal.size(); ++i) {
      if (frameTotal[i] >= cut) tailIdx.push_back(i);
    }
    r.tailFrames = static_cast<int>(tailIdx.size());
    r.tail.push_back({"(frame, thread CPU)", Percentile(frameTotal, 0.5), 0, true});
    double tailMean = 0;
    for (size_t i : tailIdx) tailMean += frameTotal[i] / static_cast<double>(tailIdx.size());
    r.tail.back().perFrame = tailMean;
    for (size_t k = 0; k < names.size(); ++k) {
      std::vector<double> all;
      for (auto& f : frameMs) all.push_back(k < f.size() ? f[k] : 0.0);
      double mean = 0;
      for (size_t i : tailIdx) mean += all[i] / static_cast<double>(tailIdx.size());
      const double med = Percentile(all, 0.5);
      r.tail.push_back({names[k].name, mean - med, med, names[k].counter});
    }
    // Sections by what they add, the most first; counters after them.
    std::stable_sort(r.tail.begin() + 1, r.tail.end(), [](const Section& a, const Section& b) {
      return a.counter != b.counter ? !a.counter : !a.counter && a.msPerFrame > b.msPerFrame;
    });
  }
  r.posed = static_cast<double>(posed) / kProfiledFrames;
  if (auto* anim = engine.GetSystem<AnimatorSystem>()) r.animators = anim->liveCount();
  if (auto* nav = engine.GetSystem<Navigation>()) {
    for (NavMeshAgent* a : engine.FindObjectsOfType<NavMeshAgent>()) {
      if (a->isOnNavMesh()) ++r.avoidance[nav->AvoidanceOf(*a)];
    }
  }
  for (const Profiler::Entry& e : Profiler::Totals()) {
    r.sections.push_back({e.name, e.seconds * 1000.0 / kProfiledFrames,
                          static_cast<double>(e.calls) / kProfiledFrames, e.counter});
  }
  if (factor == 1) r.fight = MeasureFight(engine);
}

// ---------------------------------------------------------------- the two sizes side by side

// One engine lives in a process at a time, so each size plays in a process of its own. Both
// fill their districts at once; then their timed frames alternate in blocks, so a change in the
// machine's load falls on both sizes alike instead of on whichever ran through it. The lines
// between the processes are text: "time N" -> "times ms...", "report 0|1" -> the result.
constexpr int kBlockFrames = 100;
constexpr int kBlockWarmFrames = 20;  // untimed, before each block

void WriteResult(FILE* out, const Result& r) {
  std::fprintf(out, "result %d %d %d %d %d %.6f %d %d %d\n", r.districts, r.walkers, r.cars, r.agents, r.animators,
               r.posed, r.avoidance[0], r.avoidance[1], r.avoidance[2]);
  std::fprintf(out, "state %llx\n", static_cast<unsigned long long>(r.stateHash));
  const FightResult& f = r.fight;
  std::fprintf(out, "fight %d %.6f %.6f %.6f %d %.3f %d\n", f.ran, f.streetMs, f.haltedMs, f.fightMs, f.punches,
               f.heroHealth, f.opponentStanding);
  for (const Section& s : r.sections)
    std::fprintf(out, "section %.6f %.6f %d %s\n", s.msPerFrame, s.perFrame, s.counter, s.name.c_str());
  std::fprintf(out, "tailframes %d\n", r.tailFrames);
  for (const Section& s : r.tail)
    std::fprintf(out, "tail %.6f %.6f %d %s\n", s.msPerFrame, s.perFrame, s.counter, s.name.c_str());
  std::fprintf(out, "end\n");
}

bool ReadLine(FILE* in, std::string& line) {
  char* buf = nullptr;
  size_t cap = 0;
  const ssize_t n = getline(&buf, &cap, in);
  line.assign(buf && n > 0 ? buf : "", n > 0 ? static_cast<size_t>(n) : 0);
  std::free(buf);
  return n > 0;
}

bool ReadResult(FILE* in, Result& r) {
  std::string line;
  while (ReadLine(in, line)) {
    const char* l = line.c_str();
    int ran = 0, standing = 0, counter = 0, used = 0;
    double ms = 0, perFrame = 0;
    FightResult& f = r.fight;
    if (line.rfind("end", 0) == 0) return true;
    if (std::sscanf(l, "result %d %d %d %d %d %lf %d %d %d", &r.districts, &r.walkers, &r.cars, &r.agents,
                    &r.animators, &r.posed, &r.avoidance[0], &r.avoidance[1], &r.avoidance[2]) == 9) {
    } else if (std::sscanf(l, "fight %d %lf %lf %lf %d %f %d", &ran, &f.streetMs, &f.haltedMs, &f.fightMs,
                           &f.punches, &f.heroHealth, &standing) == 7) {
      f.ran = ran;
      f.opponentStanding = standing;
    } else if (std::sscanf(l, "section %lf %lf %d %n", &ms, &perFrame, &counter, &used) == 3) {
      std::string name = line.substr(static_cast<size_t>(used));
      while (!name.empty() && name.back() == '\n') name.pop_back();
      r.sections.push_back({name, ms, perFrame, counter != 0});
    } else if (unsigned long long h = 0; std::sscanf(l, "state %llx", &h) == 1) {
      r.stateHash = h;
    } else if (std::sscanf(l, "tailframes %d", &r.tailFrames) == 1) {
    } else if (std::sscanf(l, "tail %lf %lf %d %n", &ms, &perFrame, &counter, &used) == 3) {
      std::string name = line.substr(static_cast<size_t>(used));
      while (!name.empty() && name.back() == '\n') name.pop_back();
      r.tail.push_back({name, ms, perFrame, counter != 0});
    }
  }
  return false;
}

// The child's side: the filled scene, then the parent's commands until "report".
int SizeProcess(int factor, const Vec3& spot, FILE* in, FILE* out) {
  Random::Seed(7);
  Engine engine(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR);
  if (!Populate(engine, factor, spot)) return 1;
  std::fprintf(out, "ready\n");
  std::fflush(out);
  std::string line;
  while (ReadLine(in, line)) {
    int n = 0;
    if (std::sscanf(line.c_str(), "time %d", &n) == 1) {
      // The other size's block has just had the core and its caches; the first frames back
      // pay for that, not for their own work, and are played untimed.
      Run(engine, kBlockWarmFrames);
      std::fprintf(out, "times");
      for (int i = 0; i < n; ++i) {
        const double c0 = ThreadMs();
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(kFrame);
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::fprintf(out, " %.6f %.6f", ThreadMs() - c0, wall);
      }
      std::fprintf(out, "\n");
      std::fflush(out);
    } else if (std::sscanf(line.c_str(), "report %d", &n) == 1) {
      Result r;
      r.stateHash = SimulationHash::Of(engine).combined();  // before the profiled frames play on
      Report(engine, factor, n != 0, r);
      WriteResult(out, r);
      std::fflush(out);
      return 0;
    }
  }
  return 1;
}

std::vector<int> g_parentEnds;  // pipe ends the parent keeps; a later child closes its copies

struct SizeLink {
  pid_t pid = -1;
  FILE* to = nullptr;
  FILE* from = nullptr;
  std::vector<double> ms, wallMs;  // per timed frame: CPU time, wall clock
};

bool StartSize(int factor, const Vec3& spot, SizeLink& link) {
  int down[2], up[2];
  if (pipe(down) != 0) return false;
  if (pipe(up) != 0) return false;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(down[1]);
    close(up[0]);
    for (int fd : g_parentEnds) close(fd);
    FILE* in = fdopen(down[0], "r");
    FILE* out = fdopen(up[1], "w");
    const int rc = SizeProcess(factor, spot, in, out);
    std::fclose(out);
    std::fflush(stdout);
    _exit(rc);
  }
  close(down[0]);
  close(up[1]);
  g_parentEnds.insert(g_parentEnds.end(), {down[1], up[0]});
  link.pid = pid;
  link.to = fdopen(down[1], "w");
  link.from = fdopen(up[0], "r");
  return true;
}

bool TimeBlock(SizeLink& link) {
  std::fprintf(link.to, "time %d\n", kBlockFrames);
  std::fflush(link.to);
  std::string line;
  if (!ReadLine(link.from, line) || line.rfind("times", 0) != 0) return false;
  const char* p = line.c_str() + 5;
  char* end = nullptr;
  for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
    (link.ms.size() > link.wallMs.size() ? link.wallMs : link.ms).push_back(v);
    p = end;
  }
  return true;
}

bool FinishSize(SizeLink& link, bool profile, Result& r) {
  std::fprintf(link.to, "report %d\n", profile ? 1 : 0);
  std::fflush(link.to);
  const bool ok = ReadResult(link.from, r);
  std::fclose(link.to);
  std::fclose(link.from);
  g_parentEnds.clear();
  int status = 0;
  waitpid(link.pid, &status, 0);
  r.frames = link.ms;
  r.median = Percentile(link.ms, 0.5);
  r.p99 = Percentile(link.ms, 0.99);
  r.worst = link.ms.empty() ? 0 : *std::max_element(link.ms.begin(), link.ms.end());
  r.wallMedian = Percentile(link.wallMs, 0.5);
  r.wallP99 = Percentile(link.wallMs, 0.99);
  r.wallWorst = link.wallMs.empty() ? 0 : *std::max_element(link.wallMs.begin(), link.wallMs.end());
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !link.ms.empty();
}

// One round: both sizes filled side by side, their timed frames in alternating blocks (which
// goes first swaps every block).
bool MeasureRound(const Vec3& spot, bool profile, Result& base, Result& x4) {
  SizeLink b, x;
  if (!StartSize(1, spot, b) || !StartSize(4, spot, x)) return false;
  std::string line;
  if (!ReadLine(b.from, line) || line != "ready\n" || !ReadLine(x.from, line) || line != "ready\n") return false;
  for (int block = 0; block < kTimedFrames / kBlockFrames; ++block) {
    SizeLink& first = block % 2 ? x : b;
    SizeLink& second = block % 2 ? b : x;
    if (!TimeBlock(first) || !TimeBlock(second)) return false;
  }
  return FinishSize(b, profile, base) && FinishSize(x, profile, x4);
}

// The round with the median frame time; its P99 and worst stand with it.
Result MedianRound(std::vector<Result> rounds) {
  std::sort(rounds.begin(), rounds.end(), [](const Result& a, const Result& b) { return a.median < b.median; });
  return rounds[rounds.size() / 2];
}

// Every round replays the same frames: the same scene, seed, spot and fill, which the state
// hash after the timed frames confirms. A frame's own cost is then its median over the rounds:
// a moment in which the machine slowed the core (another process in the shared caches, the
// host) falls on one round's copy of a frame, while a frame that does more work is slow in
// every round.
struct Replayed {
  bool same = false;  // every round reached the same state through the same frames
  double median = 0, p99 = 0;
};

Replayed ReplayedFrames(const std::vector<Result>& rounds) {
  Replayed r;
  if (rounds.empty() || rounds[0].frames.empty()) return r;
  r.same = true;
  for (const Result& x : rounds)
    r.same = r.same && x.stateHash == rounds[0].stateHash && x.frames.size() == rounds[0].frames.size();
  if (!r.same) return r;
  std::vector<double> own, copies;
  for (size_t i = 0; i < rounds[0].frames.size(); ++i) {
    copies.clear();
    for (const Result& x : rounds) copies.push_back(x.frames[i]);
    own.push_back(Percentile(copies, 0.5));
  }
  r.median = Percentile(own, 0.5);
  r.p99 = Percentile(own, 0.99);
  return r;
}

const char* Verdict(bool ok) { return ok ? "met" : "MISSED"; }

// ---------------------------------------------------------------- a mission fight

constexpr int kMissionFightFrames = 1200;

struct MissionFightResult {
  bool ran = false;
  double medianMs = 0, p99Ms = 0;
  int guards = 0;  // the mission's guards listed when the fight began
};

// Mission 1 as a restart begins it (the scene loaded with the restart's argument), its dialog
// closed as its last page closes it; the guards spawned by its first stage come at the hero, and
// the fight button's fight against the first of them is timed with the hero's guard up. The
// city's population is off, as in every mission.
MissionFightResult MeasureMissionFight() {
  MissionFightResult r;
  Random::Seed(7);
  Prefs::SetInt("CurQuest", 0);
  UIManager::SetRestartQuest(true);
  Engine engine(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR);
  AddSystems(engine);
  const bool loaded = engine.LoadSceneNow("game", QuestManager::RestartArgs());
  if (loaded) Run(engine, 2);  // the start steps begin the mission
  Prefs::SetInt("CurQuest", kMissionsDone);
  UIManager::SetRestartQuest(false);
  if (!loaded) return r;
  UIManager* hud = UIManager::Instance;
  FightManager* fights = FightManager::Instance;
  PlayerControl* hero = PlayerControl::Instance;
  if (!hud || !fights || !hero || !hero->Fighter() || !QuestManager::Instance || !QuestManager::Instance->IsQuestActive())
    return r;
  hud->HideQuestDialog();
  for (int i = 0; i < 60 * 10 && !fights->IsFight(); ++i) {
    engine.Frame(kFrame);
    const Enemy* next = fights->GetClosestOpponent();
    if (next && glm::distance(next->transform().position(), hero->transform().position()) < 2) {
      r.guards = static_cast<int>(fights->fighters().size());
      fights->StartFight(true);
    }
  }
  if (!fights->IsFight()) return r;
  hero->Fighter()->Block(true);
  std::vector<double> ms;
  for (int i = 0; i < kMissionFightFrames && fights->IsFight(); ++i) {
    const double c0 = ThreadMs();
    engine.Frame(kFrame);
    ms.push_back(ThreadMs() - c0);
    hero->Fighter()->Block(true);
  }
  // Frames over stopped time would measure nothing: the fight must have run on game time.
  r.ran = !ms.empty() && engine.timeScale() == 1;
  r.medianMs = Percentile(ms, 0.5);
  r.p99Ms = Percentile(ms, 0.99);
  return r;
}

void PrintMissionFight(const MissionFightResult& f) {
  if (!f.ran) {
    std::printf("mission fight: mission 1 did not begin, no guard came to fight, or time stood still\n");
    return;
  }
  std::printf("mission fight (mission 1, %d guards listed, population off), %d frames, thread CPU time: median %.3f ms, P99 "
              "%.3f ms\n",
              f.guards, kMissionFightFrames, f.medianMs, f.p99Ms);
  std::printf("goal: mission fight median %.3f ms <= %.1f ms: %s\n", f.medianMs, kGoalMs, Verdict(f.medianMs <= kGoalMs));
}

void PrintFight(const FightResult& f) {
  if (!f.ran) {
    std::printf("fight: no thug and hero to fight at the busiest spot\n");
    return;
  }
  const double added = f.streetMs > 0 ? (f.fightMs - f.haltedMs) / f.streetMs : 0;
  std::printf("fight at the busiest spot (default size, %d rounds of %d frames each way), medians: street %.3f ms, "
              "street with the traffic halted %.3f ms, fight %.3f ms (%+.1f%% on the street); the thug punched %d "
              "times, hero health %.0f, opponent %s\n",
              kFightRounds, kFightRoundFrames, f.streetMs, f.haltedMs, f.fightMs,
              f.streetMs > 0 ? 100 * (f.fightMs / f.streetMs - 1) : 0, f.punches, f.heroHealth,
              f.opponentStanding ? "standing" : "down");
  std::printf("goal: the fight's own cost (fight - halted street) %+.1f%% of the street frame <= %.0f%%: %s\n",
              100 * added, 100 * kFightGoal, Verdict(added <= kFightGoal));
}

void PrintBreakdown(const char* label, const Result& r) {
  std::printf("  breakdown at %s (ms per frame, exclusive; profiled frames):\n", label);
  std::printf("    agents by avoidance    %d full, %d reduced, %d coarse\n", r.avoidance[0], r.avoidance[1],
              r.avoidance[2]);
  std::printf("    animators posed        %.0f of %d per frame\n", r.posed, r.animators);
  double total = 0;
  for (const Section& s : r.sections) {
    if (!s.counter) total += s.msPerFrame;
  }
  for (const Section& s : r.sections) {
    if (s.counter) {
      std::printf("    %-22s %10.0f per frame\n", s.name.c_str(), s.perFrame);
    } else {
      std::printf("    %-22s %8.3f ms %5.1f%%\n", s.name.c_str(), s.msPerFrame, total > 0 ? 100 * s.msPerFrame / total : 0);
    }
  }
  if (r.tail.empty()) return;
  std::printf("  the %d slowest profiled frames (P99 and above): mean %.3f ms against a median frame of %.3f ms; "
              "beyond the median, by section:\n",
              r.tailFrames, r.tail[0].perFrame, r.tail[0].msPerFrame);
  for (size_t i = 1; i < r.tail.size(); ++i) {
    const Section& s = r.tail[i];
    if (!s.counter && s.msPerFrame < 0.001) continue;  // adds nothing to the slow frames
    if (s.counter) {
      std::printf("    %-22s %+8.1f per frame (median %.0f)\n", s.name.c_str(), s.msPerFrame, s.perFrame);
    } else {
      std::printf("    %-22s %+8.3f ms (median %.3f)\n", s.name.c_str(), s.msPerFrame, s.perFrame);
    }
  }
}

}  // namespace

int main() {
  Log::SetEchoInfo(false);
  RegisterAllTypes();
  std::vector<std::string> textErrors;  // the game's texts, as the app loads them
  LocalizationManager::Load(Assets(VIGIL_ASSETS_DIR), textErrors);
  auto store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  // Free roaming: every mission won, so no offer stops time in the street's frames.
  Prefs::SetInt("CurQuest", kMissionsDone);
  Vec3 spot(0);
  std::vector<Result> bases, x4s;
  std::vector<double> ratios;
  Result baseProfile, x4Profile;
  bool ok = FindBusiestSpot(spot);
  for (int round = 0; ok && round < kRounds; ++round) {
    const bool last = round == kRounds - 1;
    Result b, x;
    ok = MeasureRound(spot, last, b, x);
    bases.push_back(b);
    x4s.push_back(x);
    ratios.push_back(b.median > 0 ? x.median / b.median : 0);
    if (last) {
      baseProfile = b;
      x4Profile = x;
    }
  }
  const MissionFightResult missionFight = ok ? MeasureMissionFight() : MissionFightResult{};
  Prefs::SetStore(nullptr);
  if (!ok) {
    std::printf("game scene did not load, or a size's process failed\n");
    return 1;
  }
  Result base = MedianRound(bases), x4 = MedianRound(x4s);
  std::printf("busiest spot (%.0f, %.0f): whole frame headless, %d frames of each size a round in alternating blocks of "
              "%d, %d rounds\n",
              spot.x, spot.z, kTimedFrames, kBlockFrames, kRounds);
  std::printf("frame times are the thread's CPU time per frame; the wall clock is below\n");
  std::printf("rounds' medians, ms:");
  for (int i = 0; i < kRounds; ++i) {
    const size_t k = static_cast<size_t>(i);
    std::printf("  %.3f / %.3f (%.2fx)", bases[k].median, x4s[k].median, ratios[k]);
  }
  std::printf("  (default / x4)\n");
  std::printf("%-8s %10s %8s %6s %7s %10s %10s %10s %8s\n", "size", "districts", "walkers", "cars", "agents",
              "median ms", "P99 ms", "worst ms", "share");
  for (auto [label, r] : {std::pair{"default", &base}, std::pair{"x4", &x4}}) {
    std::printf("%-8s %10d %8d %6d %7d %10.3f %10.3f %10.3f %7.1f%%\n", label, r->districts, r->walkers, r->cars,
                r->agents, r->median, r->p99, r->worst, 100 * r->median / kBudgetMs);
  }
  std::printf("wall clock (also the time other processes held the core): default median %.3f P99 %.3f (%.2fx) worst "
              "%.3f; x4 median %.3f (%.2fx the default) P99 %.3f worst %.3f\n",
              base.wallMedian, base.wallP99, base.wallMedian > 0 ? base.wallP99 / base.wallMedian : 0, base.wallWorst,
              x4.wallMedian, base.wallMedian > 0 ? x4.wallMedian / base.wallMedian : 0, x4.wallP99, x4.wallWorst);
  std::printf("rounds' P99 / median, default:");
  for (const Result& r : bases) std::printf("  %.2fx", r.median > 0 ? r.p99 / r.median : 0);
  std::printf("\n");
  const Replayed own = ReplayedFrames(bases), ownX4 = ReplayedFrames(x4s);
  const bool replayed = own.same && ownX4.same;
  if (replayed) {
    std::printf("each frame's median over the %d rounds (the same frames replayed; state hashes match): default "
                "median %.3f P99 %.3f; x4 median %.3f P99 %.3f\n",
                kRounds, own.median, own.p99, ownX4.median, ownX4.p99);
  } else {
    std::printf("the rounds did not replay the same frames (state hashes differ): the goals read the median "
                "round\n");
  }
  // Each size's process lands on its own level of the machine's speed, whichever round it is in,
  // so the growth divides the sizes' own medians rather than pairing one round's processes.
  const double p99Ratio = replayed ? (own.median > 0 ? own.p99 / own.median : 0)
                                   : (base.median > 0 ? base.p99 / base.median : 0);
  const double growth = replayed ? (own.median > 0 ? ownX4.median / own.median : 0) : Percentile(ratios, 0.5);
  const double popGrowth = base.walkers + base.cars > 0
                               ? static_cast<double>(x4.walkers + x4.cars) / (base.walkers + base.cars)
                               : 0;
  std::printf("goal: default median %.3f ms <= %.1f ms (%.1f%% of %.1f ms): %s\n", base.median, kGoalMs,
              100 * base.median / kBudgetMs, kBudgetMs, Verdict(base.median <= kGoalMs));
  const char* read = replayed ? "each frame's median over the rounds" : "the median round";
  std::printf("goal: default P99 / median %.2fx (%s) <= %.1fx: %s\n", p99Ratio, read, kGoalP99Ratio,
              Verdict(p99Ratio <= kGoalP99Ratio));
  std::printf("goal: x4 median / default median %.2fx (%s) <= %.1fx (population %.2fx): %s\n", growth, read,
              kGoalGrowthX4, popGrowth, Verdict(growth <= kGoalGrowthX4));
  PrintFight(baseProfile.fight);
  PrintMissionFight(missionFight);
  PrintBreakdown("default", baseProfile);
  PrintBreakdown("x4", x4Profile);
}
