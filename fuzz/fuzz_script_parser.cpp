// Feeds arbitrary bytes to the input-script parser and the dump path lookup.
#include <cstdint>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<vigil::ScriptCommand> cmds;
  std::string err;
  if (vigil::ParseScript(text, "fuzz.txt", cmds, err)) {
    nlohmann::json doc = {{"stats", {{"Level", 1}}}, {"list", {1, 2, 3}}};
    for (auto& c : cmds) {
      if (c.kind == vigil::ScriptCommand::Kind::Expect) {
        vigil::CompareJson(vigil::LookupPath(doc, c.arg), c.op, c.value);
      }
    }
  } else if (err.rfind("fuzz.txt:", 0) != 0) {
    __builtin_trap();  // every refusal names the file, line and column
  }
  return 0;
}
