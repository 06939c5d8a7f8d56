#pragma once
// A populated district: civilians and street thugs (templates from the Mayor) walking its
// sidewalk loop. Its population cap is _relativeSize x the Mayor's DistPopulationDensity; the start
// fills waypoints in list order up to the cap, then while active and below the cap a timer of
// Mayor::EntitySpawnDelay seconds (game time) adds one entity at a random waypoint. The timer is
// frozen while the district is full and resumes from its value when an entity dies.
#include "game/city/BaseDistrict.h"
#include "game/city/Mayor.h"

namespace vigil {

class DistrictController : public BaseDistrict {
 public:
  void Start() override;
  void Update() override;

  // Drops a dying entity from the list and frees its place under the cap.
  void OnEntityDisapeared(DistrictEntity* entity) override;
  std::string GetWaypointTag() const override;  // Mayor::WaypointsTag

  // True when a draw `v` in [0, 1] picks a thug: v >= 1 - chance (Mayor::EnemySpawnChance
  // unless given); a chance of 0 never picks one.
  static bool DrawSpawnsEnemy(float v, float chance = Mayor::EnemySpawnChance);
  // Whether `entity` was spawned from one of the Mayor's thug templates.
  bool IsEnemy(const DistrictEntity* entity) const;

  int relativeSize() const { return _relativeSize; }
  // Before the district's first start (benchmarks scale the population with it).
  void SetRelativeSize(int size) { _relativeSize = size; }
  int maxEntityCount() const { return _maxEntityCount; }
  int currentEntityCount() const { return _currentEntityCount; }
  float entitySpawnTimer() const { return _entitySpawnTimer; }

  static void Reflect(ClassBuilder& b);

 protected:
  // Spawns only while below the cap.
  void SpawnEntity(int waypointIndex) override;
  // A thug template with chance _enemySpawnChance, else a civilian one; none without a Mayor or
  // when the chosen list is empty.
  GameObject* GetEntityToSpawn() override;

 private:
  int _relativeSize = 0;  // scene data: the district's size factor
  // Scene data: the share of thugs among its walkers. The city makes the blocks round the
  // hero's start quiet (0), so that a new player is not set upon before he has moved.
  float _enemySpawnChance = Mayor::EnemySpawnChance;
  int _maxEntityCount = 0;
  int _currentEntityCount = 0;
  float _entitySpawnTimer = 0;
  bool _lastPickWasEnemy = false;
  std::vector<Ref<DistrictEntity>> _enemies;  // the listed entities made from thug templates
};

}  // namespace vigil
