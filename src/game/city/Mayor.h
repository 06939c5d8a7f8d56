#pragma once
// The population singleton of the game scene, reached through Mayor::Instance (a scene
// singleton: set when it wakes, cleared when it is destroyed, one per scene, SceneSingleton.h;
// not kept across scene loads). It holds the templates the districts and pickups copy (scene data), the waypoint tags
// and population constants, the spawn-delay rule, and the detectors, so that the mission code
// can switch the whole population off and on (OnMisson).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneSingleton.h"

namespace vigil {

class ClassBuilder;
class DistrictDetector;
class GameObject;

class Mayor : public Component, public SceneSingleton<Mayor> {
 public:
  // Entities per unit of a district's size (scene data); the default also serves a district in a
  // scene without a Mayor.
  static constexpr int kDefaultPopulationDensity = 5;
  int DistPopulationDensity = kDefaultPopulationDensity;
  static constexpr float EnemySpawnChance = 0.4f;    // share of thugs among spawned walkers
  static constexpr int kCopiesAhead = 2;              // finished copies kept of each prefab
  static inline const std::string TrafficWaypointsTag = "TrafficWaypoint";
  static inline const std::string WaypointsTag = "Waypoint";

  // Templates (scene data: {"template": "..."} entries).
  std::vector<Ref<GameObject>> CitizenPrefabs;  // civilians
  std::vector<Ref<GameObject>> EnemyPrefabs;    // street thugs
  std::vector<Ref<GameObject>> TrafficPrefabs;  // cars, each with a TrafficAgent
  Ref<GameObject> AidsParticleEffect;           // shown where an aid kit is taken
  Ref<GameObject> HidObjParticleEffect;         // shown where a hidden object is taken
  Ref<GameObject> MoneyPrefab;                  // dropped by a dying character

  // Seconds until a populated district's next spawn: a fresh whole number from 2 to 7 on
  // every read (Random).
  static float EntitySpawnDelay();
  // The spawn delays are whole seconds and the districts start together, so their timers run out
  // in the same frames; one district spawns in a frame and the others wait for the next ones.
  // True when the caller may spawn now (and takes the frame); always true without a Mayor.
  static bool TakeSpawnTurn();

  void Awake() override;
  void OnDestroy() override;

  // Lists the detector once (called by each detector's Start).
  void AddDistrictDetector(DistrictDetector* detector);
  // Mission begins (true) or ends (false): OnMission on every listed detector, in list order.
  void OnMisson(bool mission);

  const std::vector<Ref<DistrictDetector>>& districtDetectors() const { return _districtDetectorsList; }

  static void Reflect(ClassBuilder& b);

 private:
  std::vector<Ref<DistrictDetector>> _districtDetectorsList;
  uint64_t _spawnFrame = ~0ull;  // the frame a district last spawned in (TakeSpawnTurn)
};

}  // namespace vigil
