// Feeds arbitrary bytes to the record reader (--replay). Every refusal names the file and a
// line or byte; every event it accepts writes back to a line that reads as the same event.
#include <cstdint>
#include <string>

#include "app/Record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses whether a record without its end line is played (--replay-cut).
  const bool allowCut = data[0] & 1;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  vigil::Record record;
  std::string err;
  if (!vigil::ParseRecord(text, "fuzz.rec", record, err, allowCut)) {
    if (err.rfind("fuzz.rec:", 0) != 0 && err.rfind("fuzz.rec: ", 0) != 0) __builtin_trap();
    return 0;
  }
  if (record.endFrame != record.frames.size()) __builtin_trap();
  for (const vigil::RecordedFrame& f : record.frames) {
    if (!(f.dt >= 0)) __builtin_trap();
    for (const vigil::RecordEntry& e : f.entries) {
      if (e.kind != vigil::RecordEntry::Kind::Event) continue;
      vigil::WindowEvent back;
      if (!vigil::ParseEvent(vigil::FormatEvent(e.event), back, err) || !(back == e.event))
        __builtin_trap();
    }
  }
  return 0;
}
