#pragma once
// The humanoid skeleton every character shares. Bones are plain transforms in one hierarchy
// under the character's root; at rest every local rotation is identity (arms hanging, legs
// straight, facing +Z), so a clip's Euler keys read directly as "how far from standing".
// Lengths are for a 1.8-unit person; looks change height by the root's scale, never the bones,
// so one set of clips fits everyone.
#include <string>
#include <vector>

#include "Json.h"

namespace chargen {

// The ragdoll piece of a bone: a capsule collider and body, and the cone-twist joint to the
// parent piece (none for the Hips, the ragdoll's root).
struct RagdollPiece {
  double mass = 0;  // kg
  V3 center;        // capsule centre, bone space
  double radius = 0, height = 0;
  int direction = 1;                         // capsule axis 0/1/2 = X/Y/Z
  std::string jointParent;                   // bone whose body the joint connects to; empty: none
  V3 axis{0, -1, 0};                         // twist axis, bone space
  double swing1 = 0, swing2 = 0, twist = 0;  // degrees
};

struct Bone {
  std::string name;
  std::string parent;  // empty: child of the character's root
  V3 offset;           // local position under the parent
  bool hasBody = false;
  RagdollPiece piece;
};

// Bones in hierarchy order (parents before children).
const std::vector<Bone>& Skeleton();
const Bone* FindBone(const std::string& name);
// "Hips/Spine/Chest" for "Chest": the path below the character's root.
std::string BonePath(const std::string& name);

// Standing height of the skeleton's head top, and the hips' rest height.
constexpr double kHeight = 1.8;
constexpr double kHipsHeight = 1.0;

}  // namespace chargen
