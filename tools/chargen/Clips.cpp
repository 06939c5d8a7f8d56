#include "Clips.h"

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "Skeleton.h"

namespace chargen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Local bone rotations (Euler degrees) and, optionally, the hips' local position.
struct Pose {
  // A bone missing here is not "unchanged": MakeClip writes it as zero rotation if another key of
  // the clip names it.
  std::map<std::string, V3> rot;
  // One key with this set gives the whole clip a hips position track; keys without it then
  // contribute the default height below.
  bool hasHips = false;
  V3 hips{0, kHipsHeight, 0};

  // Replaces the bone's whole rotation, not single axes, so an override must repeat the angles it
  // wants to keep.
  Pose& R(const std::string& bone, V3 e) {
    rot[bone] = e;
    return *this;
  }
  Pose& H(V3 p) {
    hasHips = true;
    hips = p;
    return *this;
  }
  // This pose with `o`'s bones (and hips) laid over it.
  Pose With(const Pose& o) const {
    // On a clash `o` wins. Laying AimArms over a gait replaces chest, head and arms, while the
    // legs, spine and hips bob of the gait stay, as AimArms sets no hips position.
    Pose p = *this;
    for (const auto& [b, e] : o.rot) p.rot[b] = e;
    if (o.hasHips) p.H(o.hips);
    return p;
  }
};

// Times use the clip length's unit. MakeClip writes keys in the order given without sorting, so
// list them by rising time.
struct Key {
  double t;
  Pose pose;
};

// Every bone named by any key gets a key at every time (absent = at rest), so a bone never
// holds a stale angle between keys of other bones.
Json MakeClip(const std::string& name, double length, bool loop, const std::vector<Key>& keys,
              V3 rootVelocity = {}) {
  // First pass: collect the union of bones over all keys, since a track must exist before it is
  // known which keys leave it out.
  std::set<std::string> bones;
  bool hips = false;
  for (const Key& k : keys) {
    for (const auto& [b, e] : k.pose.rot) bones.insert(b);
    hips = hips || k.pose.hasHips;
  }
  Json clip;
  clip["name"] = name;
  clip["length"] = Round(length);
  clip["loop"] = loop;
  // Clips that stay in place get no rootMotion entry at all, rather than a zero velocity.
  if (rootVelocity.x != 0 || rootVelocity.y != 0 || rootVelocity.z != 0) {
    clip["rootMotion"] = {{"velocity", Arr(rootVelocity)}, {"yawSpeed", 0}};
  }
  Json jb = Json::object();
  // Skeleton order first, then anything else (wing bones), for a stable, readable file.
  std::vector<std::string> order;
  for (const Bone& b : Skeleton()) {
    if (bones.count(b.name)) order.push_back(b.name);
  }
  for (const std::string& b : bones) {
    if (!FindBone(b)) order.push_back(b);
  }
  for (const std::string& b : order) {
    Json rot = Json::array();
    for (const Key& k : keys) {
      auto it = k.pose.rot.find(b);
      // In Death only the lying pose names LeftLowerArm, so its X angle runs 0 at 0, 0 at 0.3, -20
      // at 0.9 and -20 at 1.5.
      const V3 e = it == k.pose.rot.end() ? V3{} : it->second;
      rot.push_back(Arr({k.t, e.x, e.y, e.z}));
    }
    jb[b]["rotation"] = rot;
    if (b == "Hips" && hips) {
      Json pos = Json::array();
      for (const Key& k : keys)
        pos.push_back(Arr({k.t, k.pose.hips.x, k.pose.hips.y, k.pose.hips.z}));
      jb[b]["position"] = pos;
    }
  }
  // The loop above visits only rotated bones, so a clip that moves the hips without turning them
  // would lose its position track here.
  if (hips && !bones.count("Hips")) {
    Json pos = Json::array();
    for (const Key& k : keys)
      pos.push_back(Arr({k.t, k.pose.hips.x, k.pose.hips.y, k.pose.hips.z}));
    jb["Hips"]["position"] = pos;
  }
  clip["bones"] = jb;
  return clip;
}

// A looping clip sampled from a pose function of the cycle phase 0..1 (8 keys and the closing one).
Json Cycle(const std::string& name, double length, const std::function<Pose(double)>& at,
           V3 rootVelocity) {
  std::vector<Key> keys;
  const int n = 8;
  for (int i = 0; i <= n; ++i) {
    // The closing key samples phase 0 again instead of 1, so first and last pose are identical and
    // the loop has no seam. For Run (length 0.7), i = 4 gives time 0.35 at phase 0.5, and i = 8
    // gives time 0.7 at phase 0.
    const double p = i == n ? 0 : double(i) / n;
    keys.push_back({length * i / n, at(p)});
  }
  return MakeClip(name, length, true, keys, rootVelocity);
}

// Values are filled by position, so the field order matters. All are degrees except bob and
// hipsHeight, which are distances; a negative elbow bends the forearm forward.
struct Gait {
  double thigh, kneeBase, kneeSwing, arm, elbow, lean, bob, hipsHeight, yaw;
};

// Legs and arms of a walk or run at phase p (0: left leg passing under the body, swinging forward).
Pose GaitPose(const Gait& g, double p, bool arms = true) {
  Pose pose;
  // s drives the thighs, and c is positive exactly while the left thigh moves forward, so c picks
  // the knee that bends.
  const double s = std::sin(2 * kPi * p), c = std::cos(2 * kPi * p);
  pose.R("LeftUpperLeg", {-g.thigh * s, 0, 0}).R("RightUpperLeg", {g.thigh * s, 0, 0});
  // Only the leg swinging forward gets the extra bend; the other keeps kneeBase. In a walk the
  // left knee is at 5 + 32 = 37 at phase 0 and back to 5 from phase 0.25 to 0.75.
  pose.R("LeftLowerLeg", {g.kneeBase + g.kneeSwing * std::max(0.0, c), 0, 0});
  pose.R("RightLowerLeg", {g.kneeBase + g.kneeSwing * std::max(0.0, -c), 0, 0});
  pose.R("LeftFoot", {-0.25 * g.thigh * s, 0, 0}).R("RightFoot", {0.25 * g.thigh * s, 0, 0});
  pose.R("Hips", {0, g.yaw * s, 0}).R("Spine", {g.lean, 0, 0});
  if (arms) {
    // The chest turns back four fifths of the hips' yaw to keep the upper body steady: at phase
    // 0.25 of a walk the hips are at 5 and the chest at -4.
    pose.R("Chest", {0, -0.8 * g.yaw * s, 0});
    // Each arm swings against the leg on its own side.
    pose.R("LeftUpperArm", {g.arm * s, 0, -6}).R("RightUpperArm", {-g.arm * s, 0, 6});
    // The elbow closes further as its arm comes forward: in a walk the left one goes from -12 to
    // -12 - 0.3 * 16 = -16.8 at phase 0.75.
    pose.R("LeftLowerArm", {g.elbow - 0.3 * g.arm * std::max(0.0, -s), 0, 0});
    pose.R("RightLowerArm", {g.elbow - 0.3 * g.arm * std::max(0.0, s), 0, 0});
  }
  // The doubled frequency gives two dips per cycle, one per step. The hips are at full height at
  // phases 0 and 0.5, when a leg passes under the body, and lower by the whole bob at 0.25 and
  // 0.75, when the legs are furthest apart.
  pose.H({0, g.hipsHeight - g.bob * (1 - std::cos(4 * kPi * p)) * 0.5, 0});
  return pose;
}

const Gait kWalk{22, 5, 32, 16, -12, 2, 0.035, kHipsHeight, 5};
const Gait kRun{40, 15, 75, 40, -80, 10, 0.05, 0.97, 8};
const Gait kSprint{55, 20, 95, 58, -92, 18, 0.07, 0.95, 10};

// Base pose of the fight clips, left foot ahead. The yaws of hips, chest and head (15 - 12 - 3)
// cancel, so the face still looks straight ahead.
Pose Stance() {
  Pose p;
  p.H({0, 0.955, 0});
  p.R("Hips", {0, 15, 0}).R("Spine", {5, 0, 0}).R("Chest", {5, -12, 0}).R("Head", {5, -3, 0});
  p.R("LeftUpperLeg", {-22, 0, -4}).R("LeftLowerLeg", {25, 0, 0}).R("LeftFoot", {-3, 0, 0});
  p.R("RightUpperLeg", {12, 0, 6}).R("RightLowerLeg", {25, 0, 0}).R("RightFoot", {-20, 0, 0});
  p.R("LeftUpperArm", {-55, 0, 12}).R("LeftLowerArm", {-100, 0, 0});
  p.R("RightUpperArm", {-35, 0, -12}).R("RightLowerArm", {-115, 0, 0});
  return p;
}

// Upper body only: legs and hips are left out so that a walk can run underneath. The head turns
// back the chest's 12 degrees to keep looking along the arm.
Pose AimArms() {
  Pose p;
  p.R("Chest", {0, -12, 0}).R("Head", {0, 12, 0});
  p.R("RightUpperArm", {-88, 0, -3}).R("RightLowerArm", {-2, 0, 0});
  p.R("LeftUpperArm", {-25, 0, 10}).R("LeftLowerArm", {-70, 0, 0});
  return p;
}

void AddLocomotion(std::map<std::string, Json>& out) {
  Pose idleA, idleB;
  idleA.R("LeftUpperArm", {0, 0, -6}).R("RightUpperArm", {0, 0, 6});
  idleA.R("LeftLowerArm", {-10, 0, 0}).R("RightLowerArm", {-10, 0, 0});
  idleB = idleA;
  idleB.R("Chest", {2, 0, 0}).R("Head", {0, 6, 0});
  idleB.R("LeftUpperArm", {1, 0, -8}).R("RightUpperArm", {1, 0, 8});
  out["Idle"] = MakeClip("Idle", 2.4, true, {{0, idleA}, {1.2, idleB}, {2.4, idleA}});
  // Velocity and cycle length together set the stride: 1.0 * 1.4 = 1.4 for Walk, 0.7 * 4.5 = 3.15
  // for Run, 0.5 * 9 = 4.5 for Sprint. Changing one alone makes the feet slide.
  out["Walk"] = Cycle("Walk", 1.0, [](double p) { return GaitPose(kWalk, p); }, {0, 0, 1.4});
  out["Run"] = Cycle("Run", 0.7, [](double p) { return GaitPose(kRun, p); }, {0, 0, 4.5});
  out["Sprint"] = Cycle("Sprint", 0.5, [](double p) { return GaitPose(kSprint, p); }, {0, 0, 9});
}

void AddHeroOnly(std::map<std::string, Json>& out) {
  // Flying: one fist forward over the head, the legs trailing, the head raised to look ahead.
  // The body stays upright in the clip: the hero's controller lays the whole hero along his
  // flight (a quarter turn about his own X axis, head first), so a hips turn here as well would
  // stand him on his head, boots up, seen from behind.
  Pose flyA;
  flyA.H({0, kHipsHeight, 0});
  flyA.R("Hips", {6, 0, 0}).R("Head", {-62, 0, 0});
  flyA.R("RightUpperArm", {-172, 0, -4}).R("RightLowerArm", {-4, 0, 0});
  flyA.R("LeftUpperArm", {14, 0, -8}).R("LeftLowerArm", {-10, 0, 0});
  flyA.R("LeftUpperLeg", {4, 0, -3}).R("LeftLowerLeg", {10, 0, 0}).R("LeftFoot", {35, 0, 0});
  flyA.R("RightUpperLeg", {-3, 0, 3}).R("RightLowerLeg", {22, 0, 0}).R("RightFoot", {35, 0, 0});
  Pose flyB = flyA;
  flyB.R("Chest", {-4, 0, 0}).R("LeftUpperLeg", {-2, 0, -3}).R("RightUpperLeg", {4, 0, 3});
  flyB.R("LeftLowerLeg", {20, 0, 0}).R("RightLowerLeg", {12, 0, 0});
  out["Fly"] = MakeClip("Fly", 1.2, true, {{0, flyA}, {0.6, flyB}, {1.2, flyA}});

  const Pose aim = AimArms();
  Pose aimBreath = aim;
  aimBreath.R("Chest", {2, -12, 0});
  out["Aim"] = MakeClip("Aim", 1.6, true, {{0, aim}, {0.8, aimBreath}, {1.6, aim}});
  out["AimWalk"] = Cycle(
      "AimWalk", 1.0, [&](double p) { return GaitPose(kWalk, p, false).With(aim); }, {0, 0, 1.4});
  out["AimWalkBack"] =
      Cycle("AimWalkBack", 1.1, [&](double p) { return GaitPose(kWalk, 1 - p, false).With(aim); },
            {0, 0, -1.2});
}

void AddFight(std::map<std::string, Json>& out) {
  const Pose stance = Stance();
  Pose bob = stance;
  bob.H({0, 0.94, 0});
  bob.R("LeftUpperArm", {-50, 0, 12}).R("RightUpperArm", {-32, 0, -12});
  out["FightIdle"] = MakeClip("FightIdle", 1.0, true, {{0, stance}, {0.5, bob}, {1.0, stance}});

  Pose jab = stance;  // right straight
  jab.R("Hips", {0, 0, 0}).R("Chest", {5, -35, 0}).R("Head", {5, 20, 0});
  jab.R("RightUpperArm", {-88, 0, -4}).R("RightLowerArm", {-6, 0, 0});
  out["Punch0"] =
      MakeClip("Punch0", 0.45, false, {{0, stance}, {0.12, jab}, {0.22, jab}, {0.45, stance}});

  Pose cross = stance;  // left straight
  cross.R("Hips", {0, 22, 0}).R("Chest", {5, 12, 0}).R("Head", {5, -25, 0});
  cross.R("LeftUpperArm", {-86, 0, 6}).R("LeftLowerArm", {-6, 0, 0});
  out["Punch1"] =
      MakeClip("Punch1", 0.5, false, {{0, stance}, {0.12, cross}, {0.24, cross}, {0.5, stance}});

  Pose dip = stance;  // right uppercut: dip, then drive up
  dip.H({0, 0.92, 0});
  dip.R("Spine", {14, 0, 0}).R("Chest", {12, -20, 0});
  dip.R("RightUpperArm", {-15, 0, -10}).R("RightLowerArm", {-95, 0, 0});
  Pose upper = stance;
  upper.H({0, 0.975, 0});
  upper.R("Hips", {0, 0, 0})
      .R("Spine", {-4, 0, 0})
      .R("Chest", {-12, -30, 0})
      .R("Head", {-10, 20, 0});
  upper.R("RightUpperArm", {-140, 0, -10}).R("RightLowerArm", {-40, 0, 0});
  out["Punch2"] = MakeClip("Punch2", 0.65, false,
                           {{0, stance}, {0.15, dip}, {0.3, upper}, {0.4, upper}, {0.65, stance}});

  // The other fighters' punches: the same three, after a wind-up a person can see coming and
  // answer with Block (the arm draws back and the shoulders turn away for 0.45 s before the
  // strike). Their fists reach the body only near full stretch.
  Pose jabBack = stance;
  jabBack.R("Chest", {5, 25, 0}).R("Head", {5, -10, 0});
  jabBack.R("RightUpperArm", {25, 0, -25}).R("RightLowerArm", {-130, 0, 0});
  out["NpcPunch0"] = MakeClip("NpcPunch0", 0.9, false,
                              {{0, stance}, {0.45, jabBack}, {0.57, jab}, {0.67, jab}, {0.9, stance}});
  Pose crossBack = stance;
  crossBack.R("Hips", {0, -10, 0}).R("Chest", {5, -30, 0}).R("Head", {5, 10, 0});
  crossBack.R("LeftUpperArm", {25, 0, 25}).R("LeftLowerArm", {-130, 0, 0});
  out["NpcPunch1"] = MakeClip("NpcPunch1", 0.95, false,
                              {{0, stance}, {0.45, crossBack}, {0.57, cross}, {0.69, cross}, {0.95, stance}});
  Pose upperBack = jabBack;
  upperBack.H({0, 0.93, 0});
  upperBack.R("RightUpperArm", {30, 0, -10}).R("RightLowerArm", {-100, 0, 0});
  out["NpcPunch2"] = MakeClip("NpcPunch2", 1.05, false,
                              {{0, stance}, {0.4, upperBack}, {0.5, dip}, {0.62, upper}, {0.72, upper}, {1.05, stance}});

  Pose guard = stance;
  guard.R("Chest", {12, 0, 0}).R("Head", {15, 0, 0});
  guard.R("LeftUpperArm", {-75, 0, 28}).R("LeftLowerArm", {-125, 0, 0});
  guard.R("RightUpperArm", {-75, 0, -28}).R("RightLowerArm", {-125, 0, 0});
  Pose guardLow = guard;
  guardLow.H({0, 0.945, 0});
  out["Block"] = MakeClip("Block", 1.0, true, {{0, guard}, {0.5, guardLow}, {1.0, guard}});

  Pose forward = stance;
  forward.H({0, 0.965, 0});
  forward.R("LeftUpperLeg", {-32, 0, -4}).R("LeftLowerLeg", {20, 0, 0});
  forward.R("RightUpperLeg", {4, 0, 6}).R("RightLowerLeg", {32, 0, 0});
  out["StepForward"] =
      MakeClip("StepForward", 0.6, true, {{0, stance}, {0.3, forward}, {0.6, stance}}, {0, 0, 1.2});
  Pose back = stance;
  back.H({0, 0.965, 0});
  back.R("LeftUpperLeg", {-10, 0, -4}).R("LeftLowerLeg", {15, 0, 0});
  back.R("RightUpperLeg", {24, 0, 6}).R("RightLowerLeg", {18, 0, 0});
  out["StepBack"] =
      MakeClip("StepBack", 0.6, true, {{0, stance}, {0.3, back}, {0.6, stance}}, {0, 0, -1.2});

  Pose hurt = stance;
  hurt.R("Spine", {-10, 0, 0}).R("Chest", {-20, 10, 0}).R("Head", {-30, 12, 0});
  hurt.R("LeftUpperArm", {-30, 0, -20}).R("LeftLowerArm", {-60, 0, 0});
  hurt.R("RightUpperArm", {-20, 0, 20}).R("RightLowerArm", {-60, 0, 0});
  out["HitReaction"] =
      MakeClip("HitReaction", 0.5, false, {{0, stance}, {0.1, hurt}, {0.5, stance}}, {0, 0, -0.8});

  // Death: the knees give, then the body falls on its back with the arms thrown out.
  Pose stand;
  stand.H({0, kHipsHeight, 0});
  Pose buckle;
  buckle.H({0, 0.85, -0.05});
  buckle.R("Hips", {-12, 0, 0}).R("Head", {-25, 0, 0});
  buckle.R("LeftUpperLeg", {-25, 0, 0}).R("LeftLowerLeg", {45, 0, 0});
  buckle.R("RightUpperLeg", {-12, 0, 0}).R("RightLowerLeg", {35, 0, 0});
  buckle.R("LeftUpperArm", {-20, 0, -30}).R("RightUpperArm", {-20, 0, 30});
  Pose lying;
  lying.H({0, 0.16, -0.45});
  lying.R("Hips", {-88, 0, 0}).R("Head", {-5, 25, 0});
  lying.R("LeftUpperLeg", {-10, 0, -6}).R("LeftLowerLeg", {15, 0, 0});
  lying.R("RightUpperLeg", {-4, 0, 8}).R("RightLowerLeg", {8, 0, 0});
  lying.R("LeftUpperArm", {0, 0, -70}).R("LeftLowerArm", {-20, 0, 0});
  lying.R("RightUpperArm", {0, 0, 75}).R("RightLowerArm", {-10, 0, 0});
  out["Death"] =
      MakeClip("Death", 1.5, false, {{0, stand}, {0.3, buckle}, {0.9, lying}, {1.5, lying}});
}

}  // namespace

std::map<std::string, Json> CharacterClips() {
  // The helpers share this map and assign by name, so a clip name used twice would silently
  // replace the earlier clip.
  std::map<std::string, Json> out;
  AddLocomotion(out);
  AddHeroOnly(out);
  AddFight(out);
  return out;
}

std::map<std::string, Json> WingClips() {
  // The right wing reaches along +X at rest; folded it hangs down the back.
  Pose folded, open, overshoot, downbeat;
  // The names must match the wing objects made in CharacterBuilder.cpp. The left wing mirrors the
  // right by flipping the signs of Y and Z.
  folded.R("RightWing", {0, 0, -100}).R("LeftWing", {0, 0, 100});
  open.R("RightWing", {0, 12, 15}).R("LeftWing", {0, -12, -15});
  overshoot.R("RightWing", {0, 12, 28}).R("LeftWing", {0, -12, -28});
  downbeat.R("RightWing", {0, 20, 2}).R("LeftWing", {0, -20, -2});
  std::map<std::string, Json> out;
  out["WingsClosed"] = MakeClip("WingsClosed", 1.0, true, {{0, folded}, {1.0, folded}});
  // Swings past the open angle, 28 against 15, then settles. It ends on the pose WingsSpread
  // starts from, and WingsFold leads from there back to the WingsClosed pose, so the four join
  // without a jump.
  out["WingsOpen"] =
      MakeClip("WingsOpen", 0.4, false, {{0, folded}, {0.25, overshoot}, {0.4, open}});
  out["WingsSpread"] =
      MakeClip("WingsSpread", 1.6, true, {{0, open}, {0.8, downbeat}, {1.6, open}});
  out["WingsFold"] = MakeClip("WingsFold", 0.35, false, {{0, open}, {0.35, folded}});
  return out;
}

}  // namespace chargen
