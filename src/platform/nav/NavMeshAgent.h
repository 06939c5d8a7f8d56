#pragma once
// Walks its object over the navigation mesh on DetourCrowd. Each frame (after Update) the crowd
// moves the agent and the agent moves its transform (and turns it towards where it goes).
// Moving the transform by hand places the agent there, as Warp would.
//
// An agent is on the mesh when it is enabled, active, and was placed on (or near) the mesh. A
// disabled or off-mesh agent only records destinations: it computes no path and does not move,
// and SetDestination reports false.
#include <cstdint>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/nav/NavArea.h"

namespace vigil {

class ClassBuilder;
class Navigation;

class NavMeshAgent final : public Component {
 public:
  static void Reflect(ClassBuilder& b);

  // Asks for a path to `target` (world). The path comes a few frames later (pathPending); many
  // requests in one frame are spread over the following frames. False when disabled or off
  // the mesh: the destination is only recorded.
  bool SetDestination(const Vec3& target);
  const Vec3& destination() const { return _destination; }
  // Forgets the path (the agent halts where it is).
  void ResetPath();
  // Puts the agent at the point of the mesh nearest `position`; forgets the path. False (and
  // off the mesh) when no mesh is near.
  bool Warp(const Vec3& position);

  float speed() const { return _speed; }  // units / s
  void SetSpeed(float s);
  float acceleration() const { return _acceleration; }  // units / s^2
  float angularSpeed() const { return _angularSpeed; }  // degrees / s
  float stoppingDistance() const { return _stoppingDistance; }
  // The agent halts when this close to its destination along the path (units, >= 0).
  void SetStoppingDistance(float d);
  float radius() const { return _radius; }
  float height() const { return _height; }
  uint32_t areaMask() const { return _areaMask; }  // NavArea bits the agent may walk
  void SetAreaMask(uint32_t mask);

  bool isStopped() const { return _isStopped; }
  // Stopping halts the agent and keeps its path; resuming continues along it.
  void SetStopped(bool stopped);

  bool pathPending() const;
  bool hasPath() const;
  // Path length to the destination (units): +infinity while the path is pending, 0 without one.
  float remainingDistance() const;
  Vec3 velocity() const;  // units / s
  // Arrived at a target `distance` units away in a straight line (the caller measures it, to a
  // target that may have moved since the path was asked for): the path is computed, the target
  // and the rest of the path both lie within the stopping distance, and the agent has no path
  // or is nearly still (speed at most 0.1 units / s). Asks in that order and stops at the first
  // no, so the remaining distance is measured only for a target in reach.
  bool HasArrived(float distance) const;
  static constexpr float StillSpeedSquared = 0.01f;  // (units / s)^2: "nearly still" above
  bool isOnNavMesh() const;
  int currentArea() const;  // NavArea under the agent, -1 off the mesh

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Navigation;

  float _speed = 3.5f;
  float _angularSpeed = 120;
  float _acceleration = 8;
  float _stoppingDistance = 0;
  float _radius = 0.5f;
  float _height = 2;
  float _baseOffset = 0;
  uint32_t _areaMask = NavArea::AllAreas;
  bool _autoBraking = true;
  bool _updateRotation = true;

  bool _isStopped = false;
  Vec3 _destination{0};

  // Kept by Navigation.
  Navigation* _nav = nullptr;
  int _crowdIndex = -1;         // -1: off the mesh
  bool _requestQueued = false;  // waiting for this frame's path request budget
  bool _holding = false;        // halted by isStopped or the stopping distance
  bool _nearObstacle = false;   // within reach of a NavMeshObstacle: no separation
  uint64_t _stamp = 0;          // transform stamp after the agent last moved it
  int _avoidance = 0;           // avoidance level by distance from the camera (Navigation)
  uint32_t _cell = 0;           // hash of the ground cell it was in at its last revisit
  int _slice = -1;              // far agents' share of frames it moves in; -1: every frame
  mutable uint64_t _remainingFrame = ~0ull;
  mutable float _remaining = 0;
};

}  // namespace vigil
