#pragma once
// What winning a mission pays: money and experience. Read from the mission's data file, held by
// its QuestBase and handed to the result panel, which pays a copy into PlayerStats; when the
// increased reward is taken the panel pays that many times more and tells the mission the rate,
// which multiplies its own record.

namespace vigil {

struct QuestReward {
  int Gold = 0;  // money paid
  int Exp = 0;   // experience paid
};

}  // namespace vigil
