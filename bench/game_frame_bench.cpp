// The whole simulated frame of the game scene headless (physics, navigation, animation, game
// logic, spawning) with the hero where the most districts are active, at the default
// population and at four times it: every populated district's _relativeSize quadrupled and four
// cars per traffic waypoint, the districts filled to their caps before timing and the crowd
// sized for them. Prints the population reached, the median and the 99th percentile of the
// frame time beside the goals, and a breakdown of the frame by section; then, at the default
// population, what a fight in that spot adds to the frame. Never fails on a time.
// The two sizes are measured in turn, a few rounds of each, and the goals read the median
// round: on a shared machine the load changes from one half-minute to the next, and a single
// pair of runs put the same build's growth anywhere from 3.7x to 6.4x.
#include <algorithm>
#include <chrono>
#include <cstdio>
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
constexpr int kRounds = 3;  // default, then x4, this many times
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
  double median = 0, p99 = 0, worst = 0;
  std::vector<Section> sections;
  FightResult fight;  // default size only
};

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

bool Measure(int factor, const Vec3* knownSpot, Vec3& spotOut, bool profile, Result& r) {
  Random::Seed(7);
  Engine engine(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR);
  AddSystems(engine);
  // Room for every agent of the larger population: walkers and cars, with a margin.
  engine.System<Navigation>().SetMaxAgents(4096);
  if (!engine.LoadSceneNow("game")) return false;
  for (auto* d : engine.FindObjectsOfType<DistrictController>(true)) d->SetRelativeSize(d->relativeSize() * factor);
  Mover mover{engine};
  spotOut = knownSpot ? *knownSpot : BusiestSpot(engine, mover);
  mover.MoveTo(spotOut);
  Run(engine, 60 * 5);
  Fill(engine, factor);

  std::vector<double> ms(kTimedFrames);
  for (int i = 0; i < kTimedFrames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    engine.Frame(kFrame);
    ms[static_cast<size_t>(i)] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  r.median = Percentile(ms, 0.5);
  r.p99 = Percentile(ms, 0.99);
  r.worst = *std::max_element(ms.begin(), ms.end());
  auto city = CityDump(engine);
  r.districts = city["activeDistricts"].get<int>();
  r.walkers = city["walkers"].get<int>();
  r.cars = city["cars"].get<int>();
  if (auto* nav = engine.GetSystem<Navigation>()) r.agents = nav->agentCount();
  if (!profile) return true;

  // The breakdown comes from frames of their own: the timing hooks cost a little.
  Profiler::Reset();
  Profiler::SetEnabled(true);
  int posed = 0;
  for (int i = 0; i < kProfiledFrames; ++i) {
    engine.Frame(kFrame);
    if (auto* anim = engine.GetSystem<AnimatorSystem>()) posed += anim->posesWritten();
  }
  Profiler::SetEnabled(false);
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
  return true;
}

// The round with the median frame time; its P99 and worst stand with it.
Result MedianRound(std::vector<Result> rounds) {
  std::sort(rounds.begin(), rounds.end(), [](const Result& a, const Result& b) { return a.median < b.median; });
  return rounds[rounds.size() / 2];
}

const char* Verdict(bool ok) { return ok ? "met" : "MISSED"; }

// ---------------------------------------------------------------- a mission fight

constexpr int kMissionFightFrames = 1200;

struct MissionFightResult {
  bool ran = false;
  double medianMs = 0, p99Ms = 0;
  int guards = 0;  // the mission's guards listed when the fight began
};

// Mission 1 as a restart begins it (the scene reloaded with "RestartQuest" set), its dialog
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
  const bool loaded = engine.LoadSceneNow("game");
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
    auto t0 = std::chrono::steady_clock::now();
    engine.Frame(kFrame);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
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
  std::printf("mission fight (mission 1, %d guards listed, population off), %d frames: median %.3f ms, P99 %.3f ms\n",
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
}

}  // namespace

int main() {
  Log::SetEchoInfo(false);
  RegisterAllTypes();
  auto store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  // Free roaming: every mission won, so no offer stops time in the street's frames.
  Prefs::SetInt("CurQuest", kMissionsDone);
  Vec3 spot(0);
  std::vector<Result> bases, x4s;
  Result baseProfile, x4Profile;
  for (int round = 0; round < kRounds; ++round) {
    const bool last = round == kRounds - 1;
    Result b, x;
    if (!Measure(1, round ? &spot : nullptr, spot, last, b) || !Measure(4, &spot, spot, last, x)) {
      std::printf("game scene did not load\n");
      Prefs::SetStore(nullptr);
      return 1;
    }
    bases.push_back(b);
    x4s.push_back(x);
    if (last) {
      baseProfile = b;
      x4Profile = x;
    }
  }
  Result base = MedianRound(bases), x4 = MedianRound(x4s);
  std::printf("busiest spot (%.0f, %.0f): whole frame headless, %d frames each, median of %d rounds\n", spot.x,
              spot.z, kTimedFrames, kRounds);
  std::printf("rounds' medians, ms:");
  for (int i = 0; i < kRounds; ++i) std::printf("  %.3f / %.3f", bases[static_cast<size_t>(i)].median, x4s[static_cast<size_t>(i)].median);
  std::printf("  (default / x4)\n");
  std::printf("%-8s %10s %8s %6s %7s %10s %10s %10s %8s\n", "size", "districts", "walkers", "cars", "agents",
              "median ms", "P99 ms", "worst ms", "share");
  for (auto [label, r] : {std::pair{"default", &base}, std::pair{"x4", &x4}}) {
    std::printf("%-8s %10d %8d %6d %7d %10.3f %10.3f %10.3f %7.1f%%\n", label, r->districts, r->walkers, r->cars,
                r->agents, r->median, r->p99, r->worst, 100 * r->median / kBudgetMs);
  }
  const double p99Ratio = base.median > 0 ? base.p99 / base.median : 0;
  const double growth = base.median > 0 ? x4.median / base.median : 0;
  const double popGrowth = base.walkers + base.cars > 0
                               ? static_cast<double>(x4.walkers + x4.cars) / (base.walkers + base.cars)
                               : 0;
  std::printf("goal: default median %.3f ms <= %.1f ms (%.1f%% of %.1f ms): %s\n", base.median, kGoalMs,
              100 * base.median / kBudgetMs, kBudgetMs, Verdict(base.median <= kGoalMs));
  std::printf("goal: default P99 / median %.2fx <= %.1fx: %s\n", p99Ratio, kGoalP99Ratio,
              Verdict(p99Ratio <= kGoalP99Ratio));
  std::printf("goal: x4 median / default median %.2fx <= %.1fx (population %.2fx): %s\n", growth, kGoalGrowthX4,
              popGrowth, Verdict(growth <= kGoalGrowthX4));
  PrintFight(baseProfile.fight);
  PrintMissionFight(MeasureMissionFight());
  PrintBreakdown("default", baseProfile);
  PrintBreakdown("x4", x4Profile);
  Prefs::SetStore(nullptr);
}
