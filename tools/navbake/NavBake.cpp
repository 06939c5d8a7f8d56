// Bakes the navigation mesh of a scene at build time: loads the scene as the game does, builds
// its mesh from the navigation-static geometry and writes the tiles with the geometry's key, so
// the game takes them at load instead of building (and builds as before when the key differs).
//   navbake --assets DIR --generated DIR --scene NAME --out FILE
// (--generated: the build's folder of generated content, which holds gen/)
#include <cstdio>
#include <cstring>
#include <string>

#include "game/GameTypes.h"
#include "platform/Systems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavBakeFile.h"
#include "platform/nav/Navigation.h"
#include "platform/prefs/Prefs.h"

using namespace vigil;

int main(int argc, char** argv) {
  std::string assets, generated, scene, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--assets")) {
      assets = argv[i + 1];
    } else if (!std::strcmp(argv[i], "--generated")) {
      generated = argv[i + 1];
    } else if (!std::strcmp(argv[i], "--scene")) {
      scene = argv[i + 1];
    } else if (!std::strcmp(argv[i], "--out")) {
      out = argv[i + 1];
    }
  }
  if (assets.empty() || generated.empty() || scene.empty() || out.empty() || argc != 9) {
    std::fprintf(stderr, "usage: navbake --assets DIR --generated DIR --scene NAME --out FILE\n");
    return 2;
  }
  Log::SetEchoInfo(false);
  RegisterAllTypes();
  auto store = PrefStore::OpenInMemory();
  Prefs::SetStore(store.get());
  int status = 0;
  {
    Engine engine(assets, generated);
    AddSystems(engine);
    Navigation& nav = engine.System<Navigation>();
    nav.SetReadBakes(false);  // never take an old bake while making one
    if (!engine.LoadSceneNow(scene)) {
      std::fprintf(stderr, "navbake: the scene '%s' did not load\n", scene.c_str());
      status = 1;
    } else if (!nav.bakedMesh()) {
      std::fprintf(stderr, "navbake: the scene '%s' has no navigation mesh\n", scene.c_str());
      status = 1;
    } else {
      std::string err;
      if (!NavBakeFile::Write(out, nav.meshKey(), *nav.bakedMesh(), err)) {
        std::fprintf(stderr, "navbake: %s\n", err.c_str());
        status = 1;
      }
    }
  }
  Prefs::SetStore(nullptr);
  return status;
}
