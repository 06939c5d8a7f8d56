#pragma once
// The car templates (sedan, hatchback, van) and their meshes. A car's body renderer has two
// material slots: 0 "body_trim" (bumpers, grille, flares; its name contains "body", so the car
// painter leaves it alone) and 1 "car_paint" (the panels the painter recolours).
#include <map>
#include <string>

#include "Json.h"

namespace chargen {

inline const std::string kCarDir = "gen/cars/";
inline const std::string kGlowTexture = kCarDir + "textures/glow.png";

// File name below gen/cars/ -> contents: the three templates and their mesh files.
std::map<std::string, Json> BuildCars();

}  // namespace chargen
