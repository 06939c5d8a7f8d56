// Feeds arbitrary bytes to the mission data reader: it either builds a record whose every stage
// the manager's look-ups reach, or refuses with a message that names the file, leaving the
// record it was given as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "game/missions/GlobalQuestsData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vigil::GlobalQuestsData record;
  record.Reward.Gold = 7;
  std::string err;
  std::vector<std::string> warnings;
  if (!vigil::GlobalQuestsData::FromJsonText(text, "fuzz.json", record, err, &warnings)) {
    if (err.rfind("fuzz.json:", 0) != 0 || record.Reward.Gold != 7 || !record.Stages.empty())
      __builtin_trap();
    return 0;
  }
  for (const std::string& w : warnings) {
    if (w.rfind("fuzz.json: Stages[", 0) != 0) __builtin_trap();
  }
  for (const vigil::StageData& s : record.Stages) {
    const vigil::StageData* found = record.GetStageData(s.QuestId, s.Id);
    if (!found || found->QuestId != s.QuestId || found->Id != s.Id) __builtin_trap();
    if (record.GetStagesCount(s.QuestId) <= 0) __builtin_trap();
  }
  return 0;
}
