#pragma once
// What winning a mission pays: money and experience. Read from the mission's data file, held by
// its QuestBase and handed to the result panel, which may multiply it in place (the increased
// reward) before paying it into PlayerStats.

namespace vigil {

struct QuestReward {
  int Gold = 0;  // money paid
  int Exp = 0;   // experience paid
};

}  // namespace vigil
