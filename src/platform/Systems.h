#pragma once
// The engine's fixed set of systems, added once at start-up (after the Engine is made, before
// the first scene loads) in this order, which is also the order of their steps each frame:
//
//   1. PhysicsWorld    FixedStep: the physics step and contact notices; AfterUpdate: debug lines
//   2. AnimatorSystem  AfterUpdate: state machines, poses, animation events, root motion
//   3. Navigation      AfterUpdate: agents moved by hand are re-placed, the crowd steps, agents
//                      write their transforms (after root motion, before tweens)
//   4. TweenSystem     AfterUpdate: position tweens and their completion callbacks
//   5. AudioSystem     AfterUpdate: play state on the game clock
//   6. AdsSystem       AfterUpdate: the advertising SDK's notices reach game code
//   7. UiSystem        pointer hit testing, canvases (drawn by the renderer)
//   8. DebugLines      debug drawing as data (read by the renderer)
//   9. RenderSystem    Render: added last by the window when it has a GL context (none headless)
//
// Nothing is made on first use: looking up a system that was not added is a bug
// (Engine::System). The app, the tests and the benches all start engines through AddSystems.
#include <functional>

#include "platform/ads/AdsSdk.h"

namespace vigil {

class Engine;

struct SystemSettings {
  bool audioDevice = false;            // open SDL_mixer; false runs the null backend (headless)
  AdsSdk::Settings ads;                // the simulated advertising SDK (instant when headless)
  std::function<bool()> adsReachable;  // replaces the device's reachability for ads (tests)
  int screenWidth = 1280;              // UI layout size until a window reports its own
  int screenHeight = 720;
};

// Adds systems 1 to 8 above to `engine`, which has none yet.
void AddSystems(Engine& engine, const SystemSettings& settings = {});

}  // namespace vigil
