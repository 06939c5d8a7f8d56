#pragma once
// The character looks: who they are (hero, civilian, thug, guard), their clothes and colours,
// and their build. Every look is a fixed entry in a table, so the output never changes unless
// the table does.
#include <string>
#include <vector>

#include "Json.h"

namespace chargen {

enum class Kind { Hero, Civilian, Thug, Guard };
enum class Headwear { None, Short, Long, Cap, Beanie, Hood, PeakedCap, Bald };

struct Look {
  std::string file;  // template file name without ".json"
  std::string root;  // name of the template's root object
  Kind kind = Kind::Civilian;
  double height = 1.8;   // world units; the root is scaled by height / 1.8
  double bulk = 1;       // width of trunk and limbs
  double shoulders = 1;  // width of the chest
  Rgb skin, hair, top, sleeve, pants, shoes, accent;
  Headwear headwear = Headwear::Short;
  bool shortSleeves = false;
  bool skirt = false;
  bool jacket = false;  // an open jacket: the top colour with a shirt strip (accent) down the front
  bool belt = false;    // accent belt at the waist
};

const std::vector<Look>& Looks();

}  // namespace chargen
