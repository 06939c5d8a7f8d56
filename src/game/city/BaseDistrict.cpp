/*
 * Runs a closed loop of waypoints and the entities that travel it. Awake numbers the child
 * waypoints, Start spawns one entity for each registered waypoint, and each entity is sent towards
 * the following one. Subclasses supply the template and the tag; the defaults here give no
 * template, so nothing is spawned. Fights and disabling act on the entities through the list kept
 * here.
 */
#include "game/city/BaseDistrict.h"

#include "game/city/DistrictEntity.h"
#include "game/city/DistrictWaypoint.h"
#include "game/combat/FightManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"

namespace vigil {

void BaseDistrict::Reflect(ClassBuilder&) {}

// Gives "grandparent: parent" for log messages; a missing ancestor leaves its half empty, as in ":
// Block" for a parent at the root.
std::string BaseDistrict::DistName() const {
  Transform* parent = transform().parent();
  Transform* grandparent = parent ? parent->parent() : nullptr;
  std::string g = grandparent ? grandparent->gameObject().name() : std::string();
  std::string p = parent ? parent->gameObject().name() : std::string();
  return g + ": " + p;
}

void BaseDistrict::Awake() {
  SetWaypointIndices();
  _trns = &transform();
}

void BaseDistrict::SetWaypointIndices() {
  const std::string tag = GetWaypointTag();
  const auto& children = transform().children();
  // The index is the child's position under this object, so the order of children in the scene is
  // the order of the route.
  for (size_t i = 0; i < children.size(); ++i) {
    auto* waypoint = children[i]->gameObject().GetComponent<DistrictWaypoint>();
    if (!waypoint) {
      // Later children keep whatever index they had.
      Log::Error("District controller child must be a waypoint.");
      return;
    }
    waypoint->Init(static_cast<int>(i), tag);
  }
}

void BaseDistrict::Start() {
  // The subscription lives as long as the district; the event skips it once destroyed.
  if (FightManager* fights = FightManager::Instance) fights->OnFight.Subscribe(this, &BaseDistrict::OnFight);
  // Waypoints.size() is read on every pass: a subclass may stop early by its own rule.
  for (int i = 0; i < static_cast<int>(Waypoints.size()); ++i) SpawnEntity(i);
}

void BaseDistrict::SpawnEntity(int waypointIndex) {
  const int count = static_cast<int>(Waypoints.size());
  // Index 3 with three waypoints is refused, as the valid ones are 0 to 2. Negative values pass on
  // purpose and mean a random waypoint.
  if (waypointIndex >= count) {
    Log::Error("Waypoint index " + std::to_string(waypointIndex) + " is too big. Max is " +
               std::to_string(count - 1) + ".");
    return;
  }
  // Only a negative index arrives here with an empty list, since 0 was refused above; returning
  // now avoids a random pick from nothing.
  if (count == 0) return;  // a district without waypoints spawns nothing
  GameObject* templ = GetEntityToSpawn();
  if (waypointIndex < 0) waypointIndex = Random::Range(0, count);
  DistrictWaypoint* spawnPoint = Waypoints[static_cast<size_t>(waypointIndex)].get();
  if (!spawnPoint) return;  // destroyed since it registered
  if (!templ) {
    Log::Error("No entity template to spawn at " + DistName());
    return;
  }
  const Transform& at = spawnPoint->Trns();
  GameObject* copy = Engine::Current().Instantiate(*templ, at.position(), at.rotation());
  auto* entity = copy->GetComponent<DistrictEntity>();
  if (!entity) {
    Log::Error("Template '" + templ->name() + "' has no DistrictEntity, spawned at " + DistName());
    // The copy already exists in the scene by now, so it has to be removed or it would stay there
    // without a district.
    Engine::Current().Destroy(copy);
    return;
  }
  // The entity starts at spawnPoint and heads for the next one. That target is null when no live
  // waypoint has the next index.
  entity->Init(this, GetNextWaypoint(spawnPoint), GetWaypointTag());
  EntityList.emplace_back(entity);
}

GameObject* BaseDistrict::GetEntityToSpawn() { return nullptr; }

void BaseDistrict::OnEntityDisapeared(DistrictEntity*) {}

std::string BaseDistrict::GetWaypointTag() const { return {}; }

// Wraps at the end of the route: with four waypoints, index 3 gives 4, which becomes 0. The search
// compares stored indices, not list positions, because waypoints are appended in the order they
// register.
DistrictWaypoint* BaseDistrict::GetNextWaypoint(const DistrictWaypoint* reachedWaypoint) const {
  if (!reachedWaypoint) return nullptr;
  int next = reachedWaypoint->Index() + 1;
  if (next >= static_cast<int>(Waypoints.size())) next = 0;
  for (const Ref<DistrictWaypoint>& w : Waypoints) {
    // References to destroyed waypoints stay in the list and still count towards its size, so each
    // is tested before use.
    DistrictWaypoint* waypoint = w.get();
    if (waypoint && waypoint->Index() == next) return waypoint;
  }
  Log::Error("No waypoint with index " + std::to_string(next) + " at " + DistName());
  return nullptr;
}

void BaseDistrict::AddWaypoint(DistrictWaypoint* waypoint) { Waypoints.emplace_back(waypoint); }

void BaseDistrict::OnFight(bool fight) {
  // A snapshot: an entity's reaction may change the list.
  const std::vector<Ref<DistrictEntity>> entities = EntityList;
  for (const Ref<DistrictEntity>& e : entities) {
    DistrictEntity* entity = e.get();
    if (!entity) continue;
    // A fight's start halts the entities; its end gives them their destination again.
    if (fight) {
      entity->Stop();
    } else {
      entity->ResetDestination();
    }
  }
}

void BaseDistrict::Disable(bool disable) {
  // The district's own object switches first, then its entities, which are switched separately
  // through the list.
  gameObject().SetActive(!disable);
  const std::vector<Ref<DistrictEntity>> entities = EntityList;
  for (const Ref<DistrictEntity>& e : entities) {
    DistrictEntity* entity = e.get();
    if (!entity) continue;
    entity->gameObject().SetActive(!disable);
    // Only after reactivation: the entity is active again before it is told to resume its route.
    if (!disable) entity->ResetDestination();
  }
}

}  // namespace vigil
