// The whole frame of the game scene headless (physics, navigation, animation, game logic) with
// the hero where the most districts are active, at the default population and with every
// district's size doubled and quadrupled. Prints milliseconds per frame, the share of a
// 16.7 ms frame, and the growth per population step. Never fails on a time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "game/city/CityDump.h"
#include "game/city/DetectorFollower.h"
#include "game/city/DistrictController.h"
#include "game/city/DistrictDetector.h"
#include "game/combat/Enemy.h"
#include "game/combat/FightController.h"
#include "game/combat/FightManager.h"
#include "game/GameTypes.h"
#include "game/hero/HeroDump.h"
#include "game/hero/PlayerControl.h"
#include "game/hero/PlayerStats.h"
#include "platform/Systems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"

using namespace vigil;

namespace {

constexpr float kFrame = 1.f / 60.f;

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
    for (int i = 0; i < 6; ++i) engine.Frame(kFrame);
    int n = ActiveDistricts(engine);
    if (n > bestCount) {
      bestCount = n;
      best = c;
    }
  }
  return best;
}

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

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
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
  r.streetMs = Median(street);
  r.haltedMs = Median(halted);
  r.fightMs = Median(fight);
  r.heroHealth = static_cast<float>(PlayerStats::CurrentHealth());
  r.opponentStanding = !thug->Dead;
  return r;
}

struct Result {
  int factor;
  int districts, walkers, cars;
  double msPerFrame;
  FightResult fight;
};

Result Measure(int factor) {
  Random::Seed(7);
  Engine engine(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR);
  AddSystems(engine);
  if (!engine.LoadSceneNow("game")) return {factor, 0, 0, 0, 0, {}};
  for (auto* d : engine.FindObjectsOfType<DistrictController>(true)) d->SetRelativeSize(d->relativeSize() * factor);
  Mover mover{engine};
  Vec3 spot = BusiestSpot(engine, mover);
  mover.MoveTo(spot);
  // Let the spawn timers fill the districts up to their caps (2 to 7 s a spawn).
  for (int i = 0; i < 60 * 90; ++i) engine.Frame(kFrame);
  const int frames = 600;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
  auto city = CityDump(engine);
  Result r{factor, city["activeDistricts"].get<int>(), city["walkers"].get<int>(), city["cars"].get<int>(), ms, {}};
  if (factor == 1) r.fight = MeasureFight(engine);
  return r;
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
              100 * added, 100 * kFightGoal, added <= kFightGoal ? "met" : "MISSED");
}

}  // namespace

int main() {
  Log::SetEchoInfo(false);
  RegisterAllTypes();
  auto store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  std::printf("%-8s %10s %8s %6s %12s %14s %8s\n", "size", "districts", "walkers", "cars", "ms/frame",
              "share of 16.7", "growth");
  double prev = 0;
  int prevPop = 0;
  FightResult fight;
  for (int factor : {1, 2, 4}) {
    Result r = Measure(factor);
    if (factor == 1) fight = r.fight;
    int pop = r.walkers + r.cars;
    char growth[32] = "-";
    if (prev > 0 && prevPop > 0) {
      std::snprintf(growth, sizeof growth, "%.2fx/%.2fx", r.msPerFrame / prev,
                    static_cast<double>(pop) / prevPop);
    }
    std::printf("x%-7d %10d %8d %6d %12.3f %13.1f%% %8s\n", factor, r.districts, r.walkers, r.cars, r.msPerFrame,
                100.0 * r.msPerFrame / 16.7, growth);
    prev = r.msPerFrame;
    prevPop = pop;
  }
  std::printf("growth: frame-time ratio / population ratio per step (close to linear when they match)\n");
  PrintFight(fight);
  Prefs::SetStore(nullptr);
}
