// Feeds arbitrary bytes to the scene/template loader: it must report errors, never crash,
// and never leave objects behind from a file it refused.
#include <cstdint>
#include <string>

#include "game/GameTypes.h"
#include "platform/Systems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool init = [] {
    vigil::Log::SetEcho(false);
    vigil::RegisterAllTypes();
    return true;
  }();
  (void)init;
  std::string text(reinterpret_cast<const char*>(data), size);
  vigil::Engine engine(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR);
  vigil::AddSystems(engine);
  bool ok = engine.LoadSceneFromJson(text, "fuzz.json");
  if (!ok && !engine.objects().empty()) __builtin_trap();
  if (ok) {
    for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
  }
  std::string err;
  engine.AddTemplateFromJson("fuzz-template", text, &err);
  return 0;
}
