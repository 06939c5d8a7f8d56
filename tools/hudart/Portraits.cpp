#include "Portraits.h"

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "game/GameTypes.h"
#include "platform/Systems.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/window/Window.h"

namespace hudart {

using namespace vigil;

namespace {

struct Sitter {
  const char* file;   // portrait file name
  const char* model;  // gen/characters/<model>.json
  Vec3 key;           // colour of the light on the face
  Vec3 sky;           // background
};

// The good hero under a cool moon on blue, the evil one under red on near-black; opponents
// under a sodium street light.
const Sitter kSitters[] = {
    {"portrait_hero_good", "hero", {0.8f, 0.9f, 1.0f}, {0.16f, 0.3f, 0.55f}},
    {"portrait_hero_evil", "hero", {1.0f, 0.25f, 0.2f}, {0.2f, 0.03f, 0.03f}},
    {"portrait_thug_0", "thug_0", {1.0f, 0.8f, 0.55f}, {0.22f, 0.16f, 0.1f}},
    {"portrait_thug_1", "thug_1", {1.0f, 0.8f, 0.55f}, {0.22f, 0.16f, 0.1f}},
    {"portrait_guard", "guard", {1.0f, 0.8f, 0.55f}, {0.22f, 0.16f, 0.1f}},
};

std::string V(const Vec3& v) {
  return "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "]";
}

std::string Stage(const Sitter& s) {
  return R"({"objects":[
    {"name":"Camera","tag":"MainCamera","components":[{"type":"Camera","fieldOfView":24,"nearClipPlane":0.05}]},
    {"name":"Look","components":[{"type":"RenderSettings","skyColor":)" +
         V(s.sky) + R"(,
      "ambientColor":[0.3,0.3,0.36],"fog":false}]},
    {"name":"Key","transform":{"rotation":[20,-30,0]},"components":[{"type":"Light","lightType":0,
      "color":)" +
         V(s.key) + R"(,"intensity":1.2}]}]})";
}

}  // namespace

bool RenderPortraits(const std::string& assets, const std::string& generated,
                     const std::string& outDir, int size, std::string& err) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // The GL library stays loaded across the windows, so Mesa is loaded once and never unloaded
  // under a leak checker that could then no longer name what it still holds.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0) {
    err = std::string("no offscreen video: ") + SDL_GetError();
    return false;
  }
  RegisterAllTypes();
  bool ok = true;
  for (const Sitter& s : kSitters) {
    Engine engine(assets, generated);
    AddSystems(engine);
    WindowOptions o;
    o.width = o.height = size;
    o.offscreen = true;
    o.vsync = false;
    o.fpsCap = 0;
    std::unique_ptr<Window> window = Window::Create(engine, o, err);
    if (!window) return false;
    if (!engine.LoadSceneFromJson(Stage(s), "portrait")) {
      err = "portrait stage did not load";
      return false;
    }
    GameObject* tpl = engine.LoadTemplate(std::string("gen/characters/") + s.model + ".json", &err);
    if (!tpl) return false;
    GameObject* who = engine.Instantiate(*tpl, Vec3(0), math::Euler({0, 180, 0}));
    if (Rigidbody* body = who->GetComponent<Rigidbody>()) body->SetKinematic(true);
    if (Animator* anim = who->GetComponent<Animator>()) anim->SetBool("Fight", true);
    for (int i = 0; i < 20; ++i) {
      window->PumpEvents();
      engine.Frame(1.f / 50);
    }
    GameObject* head = who->FindChild("Hips/Spine/Chest/Neck/Head");
    if (!head) {
      err = std::string("gen/characters/") + s.model + ".json has no Hips/Spine/Chest/Neck/Head";
      return false;
    }
    const Vec3 face = head->transform().position() + Vec3(0, 0.12f, 0);
    GameObject* cam = engine.Find("Camera");
    // A little from the side and above, looking at the face.
    const Vec3 eye = face + Vec3(-0.3f, 0.05f, -1.15f);
    cam->transform().SetPosition(eye);
    cam->transform().SetRotation(math::LookRotation(face + Vec3(0, -0.1f, 0) - eye, math::Up()));
    window->PumpEvents();
    engine.Frame(1.f / 50);
    ok = window->Screenshot(outDir + "/" + s.file + ".png") && ok;
  }
  if (!ok) err = "a portrait could not be written";
  return ok;
}

}  // namespace hudart
