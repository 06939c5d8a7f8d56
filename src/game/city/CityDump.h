#pragma once
// The city's keys of the state dump:
//   {"activeDistricts": districts active in the hierarchy,
//    "walkers": people on foot (civilians and thugs) of populated districts, active,
//    "thugs": those of the walkers made from the Mayor's thug templates,
//    "cars": active cars of traffic districts,
//    "carsMoving": those whose agent runs at more than 0.1 units / s,
//    "nearestThug": {position, distance, state} of the living thug nearest the hero, or null}
#include <nlohmann/json.hpp>

namespace vigil {
class Engine;
nlohmann::json CityDump(const Engine& engine);
}  // namespace vigil
