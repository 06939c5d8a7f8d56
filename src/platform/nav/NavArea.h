#pragma once
// Navigation areas: every polygon of the navigation mesh has one, taken from the geometry it was
// built on (NavMeshModifier). An agent's area mask says which areas it may walk.
#include <cstdint>

namespace vigil {

namespace NavArea {
constexpr int Walkable = 0;     // default for geometry without a modifier
constexpr int NotWalkable = 1;  // blocks, never walked on
constexpr int Jump = 2;         // reserved
constexpr int Sidewalk = 3;
constexpr int Crossing = 4;
constexpr int Road = 5;
constexpr int Count = 6;

constexpr uint32_t Bit(int area) { return 1u << area; }
constexpr uint32_t AllAreas = ~0u;
// Walkers keep to sidewalks and crossings; cars to roads.
constexpr uint32_t WalkerMask = Bit(Sidewalk) | Bit(Crossing);
constexpr uint32_t CarMask = Bit(Road);
}  // namespace NavArea

// Registers the navigation components with the type registry.
void RegisterNavTypes();

}  // namespace vigil
