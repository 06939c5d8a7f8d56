#pragma once
// Digests of the simulated state of the current scene, one per category, so that two runs
// with the same seed, scene and input can be compared and a difference names where it is:
//   transforms  every object's name, own active flag and local position, rotation and scale,
//               in the engine's object order (no rotation for a view-facing object: it turns
//               to the camera only where it is drawn, GameObject::viewFacing)
//   bodies      every live Rigidbody: kinematic flag, sleeping, linear and angular velocity
//   agents      every live NavMeshAgent: area under it (-1 off the mesh), stopped, pending, path,
//               destination, velocity, remaining distance
//   animators   every live Animator: current and next state with normalised times, transition,
//               parameter values, root-motion velocity
//   prefs       every stored key with its type and value, keys in sorted order
// Reads only; one walk over the objects (1 to 2 ms for the game scene of 7,500 objects).
#include <array>
#include <cstdint>
#include <string_view>

namespace vigil {

class Engine;

struct SimulationHash {
  static constexpr std::array<std::string_view, 5> kCategories = {"transforms", "bodies", "agents",
                                                                  "animators", "prefs"};
  std::array<uint64_t, kCategories.size()> parts{};

  // One digest of all the categories.
  uint64_t combined() const;

  static SimulationHash Of(const Engine& engine);
};

}  // namespace vigil
