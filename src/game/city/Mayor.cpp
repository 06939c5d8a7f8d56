/*
 * Serves the districts with templates, spawn delays and turns, and passes mission changes on to
 * the detectors. Waking claims the singleton and has copies of the walker and car templates
 * prepared; the static spawn rules work without an instance too. Detectors add themselves, and
 * OnMisson then reaches those that still exist.
 */
#include "game/city/Mayor.h"

#include <algorithm>

#include "game/city/DistrictDetector.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"

namespace vigil {

void Mayor::Reflect(ClassBuilder& b) {
  b.Field("CitizenPrefabs", &Mayor::CitizenPrefabs)
      .Field("EnemyPrefabs", &Mayor::EnemyPrefabs)
      .Field("TrafficPrefabs", &Mayor::TrafficPrefabs)
      .Field("AidsParticleEffect", &Mayor::AidsParticleEffect)
      .Field("HidObjParticleEffect", &Mayor::HidObjParticleEffect)
      .Field("MoneyPrefab", &Mayor::MoneyPrefab)
      .Field("DistPopulationDensity", &Mayor::DistPopulationDensity, 0, 1000)
      .Method("OnMisson", &Mayor::OnMisson);
}

// The draw runs from -3 to 2, the upper bound being left out, which gives 2 to 7.
float Mayor::EntitySpawnDelay() { return static_cast<float>(Random::Range(-3, 3) + 5); }

bool Mayor::TakeSpawnTurn() {
  if (!Instance) return true;
  const uint64_t frame = Engine::Current().frameCount();
  // Three districts due in frame 100 spawn in frames 100, 101 and 102. The starting value, the
  // largest uint64_t, matches no real frame, so the first request passes.
  if (Instance->_spawnFrame == frame) return false;
  Instance->_spawnFrame = frame;
  return true;
}

void Mayor::Awake() {
  Claim(this);
  // The street's walkers and cars are copied ahead, at load and then a little each frame, so a
  // frame that spawns one only wakes it.
  for (const auto* list : {&CitizenPrefabs, &EnemyPrefabs, &TrafficPrefabs}) {
    for (const Ref<GameObject>& prefab : *list) {
      if (const GameObject* p = prefab.get()) Engine::Current().PrepareCopies(*p, kCopiesAhead);
    }
  }
}

void Mayor::OnDestroy() {
  Release(this);
}

void Mayor::AddDistrictDetector(DistrictDetector* detector) {
  if (!detector) return;
  auto same = [detector](const Ref<DistrictDetector>& d) { return d.get() == detector; };
  if (std::none_of(_districtDetectorsList.begin(), _districtDetectorsList.end(), same)) {
    _districtDetectorsList.emplace_back(detector);
  }
}

void Mayor::OnMisson(bool mission) {
  // Iterates over a copy, so a detector added during a call cannot invalidate the loop.
  const std::vector<Ref<DistrictDetector>> detectors = _districtDetectorsList;
  for (const Ref<DistrictDetector>& d : detectors) {
    if (DistrictDetector* detector = d.get()) detector->OnMission(mission);
  }
}

}  // namespace vigil
