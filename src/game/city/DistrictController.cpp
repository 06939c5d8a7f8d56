/*
 * Keeps a district populated up to a cap through one gate, SpawnEntity, which both the timer in
 * Update and outside requests must pass. The template choice leaves a flag that SpawnEntity reads
 * once the base class has made the entity, so thugs are also listed apart. The count, the entity
 * list and the thug list change together, on a spawn and on a death.
 */
#include "game/city/DistrictController.h"

#include <algorithm>

#include "game/city/DistrictEntity.h"
#include "game/city/Mayor.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"

namespace vigil {

namespace {
GameObject* PickFrom(const std::vector<Ref<GameObject>>& list) {
  // Guards the draw: Random::Range leaves out its upper bound, so an empty list has no valid
  // index.
  if (list.empty()) return nullptr;
  return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))].get();
}

bool Contains(const std::vector<Ref<DistrictEntity>>& list, const DistrictEntity* entity) {
  return std::any_of(list.begin(), list.end(),
                     [entity](const Ref<DistrictEntity>& e) { return e.get() == entity; });
}

void Remove(std::vector<Ref<DistrictEntity>>& list, const DistrictEntity* entity) {
  auto it = std::find_if(list.begin(), list.end(),
                         [entity](const Ref<DistrictEntity>& e) { return e.get() == entity; });
  if (it != list.end()) list.erase(it);
}
}  // namespace

void DistrictController::Reflect(ClassBuilder& b) {
  BaseDistrict::Reflect(b);
  b.Field("_relativeSize", &DistrictController::_relativeSize)
      .Field("_enemySpawnChance", &DistrictController::_enemySpawnChance);
}

void DistrictController::Start() {
  const int density =
      Mayor::Instance ? Mayor::Instance->DistPopulationDensity : Mayor::kDefaultPopulationDensity;
  // Size 3 at density 5 gives a cap of 15. It must be set before the base start, because a cap of
  // 0 refuses every spawn.
  _maxEntityCount = _relativeSize * density;
  _entitySpawnTimer = Mayor::EntitySpawnDelay();
  BaseDistrict::Start();
}

void DistrictController::Update() {
  if (_currentEntityCount >= _maxEntityCount) return;
  _entitySpawnTimer -= Time::deltaTime();
  // The timer is tested first, so a district that is not due never uses up the frame's turn. One
  // refused a turn keeps its expired timer and asks again next frame.
  if (_entitySpawnTimer <= 0 && Mayor::TakeSpawnTurn()) {
    _entitySpawnTimer = Mayor::EntitySpawnDelay();
    SpawnEntity(-1);
  }
}

void DistrictController::SpawnEntity(int waypointIndex) {
  if (_currentEntityCount >= _maxEntityCount) return;
  const size_t before = EntityList.size();
  BaseDistrict::SpawnEntity(waypointIndex);
  // Only an entity actually made takes a place under the cap: a failed spawn (a bad index, no
  // waypoints, no template) must not fill the district with nobody.
  if (EntityList.size() == before) return;
  ++_currentEntityCount;
  // GetEntityToSpawn set the flag during the base call above.
  if (_lastPickWasEnemy) _enemies.push_back(EntityList.back());
}

bool DistrictController::DrawSpawnsEnemy(float v, float chance) {
  // With chance 0.4 a draw of 0.7 picks a thug and 0.5 does not. Without the first test, a draw of
  // exactly 1 would pass at chance 0.
  return chance > 0 && v >= 1.0f - chance;
}

GameObject* DistrictController::GetEntityToSpawn() {
  _lastPickWasEnemy = DrawSpawnsEnemy(Random::Value(), _enemySpawnChance);
  Mayor* mayor = Mayor::Instance;
  if (!mayor) return nullptr;
  return PickFrom(_lastPickWasEnemy ? mayor->EnemyPrefabs : mayor->CitizenPrefabs);
}

void DistrictController::OnEntityDisapeared(DistrictEntity* entity) {
  // An entity that is not listed, or reported twice, must not lower the count again.
  if (!Contains(EntityList, entity)) return;
  --_currentEntityCount;
  Remove(EntityList, entity);
  Remove(_enemies, entity);
}

bool DistrictController::IsEnemy(const DistrictEntity* entity) const {
  return Contains(_enemies, entity);
}

std::string DistrictController::GetWaypointTag() const { return Mayor::WaypointsTag; }

}  // namespace vigil
