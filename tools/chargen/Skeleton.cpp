/*
 * Holds the shared skeleton as a flat list of bones and finds bones and their paths by name. Bones
 * name their parents, and some carry a ragdoll piece whose joint names another bone. The list is
 * built on first use and never changes, so pointers from FindBone stay valid.
 */
#include "Skeleton.h"

namespace chargen {

namespace {

Bone Plain(std::string name, std::string parent, V3 offset) {
  return Bone{std::move(name), std::move(parent), offset, false, {}};
}

Bone Piece(std::string name, std::string parent, V3 offset, RagdollPiece p) {
  return Bone{std::move(name), std::move(parent), offset, true, std::move(p)};
}

std::vector<Bone> Build() {
  std::vector<Bone> b;
  // Eleven bodies (hips, chest, head, the four limb segments on each side): hands and feet
  // ride on the forearms and shins, the spine and neck on their parents.
  b.push_back(
      Piece("Hips", "", {0, kHipsHeight, 0}, {12, {0, 0, 0}, 0.11, 0.30, 0, "", {}, 0, 0, 0}));
  b.push_back(Plain("Spine", "Hips", {0, 0.10, 0}));
  // The joint names the Hips, not the parent: the Spine between them has no body to connect to.
  // Direction 0 lays the capsule across the trunk.
  b.push_back(Piece("Chest", "Spine", {0, 0.15, 0},
                    {12, {0, 0.11, 0}, 0.11, 0.32, 0, "Hips", {0, 1, 0}, 25, 25, 20}));
  b.push_back(Plain("Neck", "Chest", {0, 0.25, 0}));
  b.push_back(Piece("Head", "Neck", {0, 0.08, 0},
                    {5, {0, 0.11, 0}, 0.10, 0.24, 1, "Chest", {0, 1, 0}, 35, 35, 40}));
  for (int side = 0; side < 2; ++side) {
    const std::string s = side == 0 ? "Left" : "Right";
    // Only x is mirrored, which puts the upper arms at -0.21 and 0.21.
    const double x = side == 0 ? -1 : 1;  // +X is the character's right
    b.push_back(Piece(s + "UpperArm", "Chest", {0.21 * x, 0.21, 0},
                      {2.5, {0, -0.13, 0}, 0.05, 0.28, 1, "Chest", {0, -1, 0}, 80, 80, 45}));
    b.push_back(Piece(s + "LowerArm", s + "UpperArm", {0, -0.28, 0},
                      {2, {0, -0.125, 0}, 0.045, 0.27, 1, s + "UpperArm", {0, -1, 0}, 70, 20, 10}));
    b.push_back(Plain(s + "Hand", s + "LowerArm", {0, -0.25, 0}));
  }
  for (int side = 0; side < 2; ++side) {
    const std::string s = side == 0 ? "Left" : "Right";
    const double x = side == 0 ? -1 : 1;
    b.push_back(Piece(s + "UpperLeg", "Hips", {0.10 * x, -0.06, 0},
                      {7, {0, -0.21, 0}, 0.07, 0.44, 1, "Hips", {0, -1, 0}, 60, 30, 20}));
    b.push_back(Piece(s + "LowerLeg", s + "UpperLeg", {0, -0.44, 0},
                      {4, {0, -0.20, 0}, 0.055, 0.44, 1, s + "UpperLeg", {0, -1, 0}, 70, 10, 5}));
    // The offsets add up from the hips: 1.0 - 0.06 - 0.44 - 0.44 leaves the foot bone 0.06 above
    // the root.
    b.push_back(Plain(s + "Foot", s + "LowerLeg", {0, -0.44, 0}));
  }
  return b;
}

}  // namespace

const std::vector<Bone>& Skeleton() {
  static const std::vector<Bone> bones = Build();
  return bones;
}

const Bone* FindBone(const std::string& name) {
  for (const Bone& b : Skeleton()) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

// Recurses up to the bone without a parent, so LeftHand gives
// Hips/Spine/Chest/LeftUpperArm/LeftLowerArm/LeftHand. An unknown name comes back unchanged.
std::string BonePath(const std::string& name) {
  const Bone* b = FindBone(name);
  if (!b) return name;
  return b->parent.empty() ? b->name : BonePath(b->parent) + "/" + b->name;
}

}  // namespace chargen
