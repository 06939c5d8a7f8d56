// The scene loader's parser and builder without a running engine per input: one engine for the
// whole run, and each input parsed and built (objects, components, every field read, references
// and templates resolved) into a tree of its own that is dropped afterwards. It reaches the
// code fuzz_scene_loader does, at a small part of its cost per input (that one builds an engine,
// wakes the scene and steps frames). A refused file must leave no tree behind.
#include <cstdint>
#include <string>

#include "game/GameTypes.h"
#include "platform/Systems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vigil::Engine* engine = [] {
    vigil::Log::SetEcho(false);
    vigil::RegisterAllTypes();
    auto* e = new vigil::Engine(VIGIL_ASSETS_DIR, VIGIL_GENERATED_ASSETS_DIR);
    vigil::AddSystems(*e);
    return e;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Read as a scene or, when the last byte is odd, as a template: each input is parsed once
  // (the parse is most of the cost), and mutations reach both.
  const bool asTemplate = size > 0 && (data[size - 1] & 1);
  vigil::LoadedTree tree;
  std::string err;
  bool ok = vigil::SceneLoader::Parse(*engine, "fuzz.json", text, asTemplate, tree, err);
  if (!ok && (!tree.objects.empty() || err.empty())) __builtin_trap();
  // Parented objects go in reverse so children never outlive the parent they point at.
  while (!tree.objects.empty()) tree.objects.pop_back();
  vigil::Log::ClearRing();
  return 0;
}
