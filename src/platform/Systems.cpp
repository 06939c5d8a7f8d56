/*
 * Fills a new engine with its systems, passing the audio, advert and screen settings to the ones
 * that take them. The sequence of AddSystem calls is the step order, so moving a line changes what
 * each system sees within a frame.
 */
#include "platform/Systems.h"

#include <cassert>

#include "platform/ads/AdsSystem.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/DebugLines.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"

namespace vigil {

void AddSystems(Engine& engine, const SystemSettings& settings) {
  // PhysicsWorld stands for the whole set here; the check vanishes when NDEBUG is defined.
  assert(!engine.GetSystem<PhysicsWorld>() && "AddSystems runs once per engine");
  engine.AddSystem<PhysicsWorld>();
  engine.AddSystem<AnimatorSystem>();
  engine.AddSystem<Navigation>();
  engine.AddSystem<TweenSystem>();
  engine.AddSystem<AudioSystem>(settings.audioDevice);
  engine.AddSystem<AdsSystem>(settings.ads, settings.adsReachable);
  engine.AddSystem<UiSystem>(engine, settings.screenWidth, settings.screenHeight);
  engine.AddSystem<DebugLines>();
}

}  // namespace vigil
