#include "CharacterBuilder.h"

#include <functional>
#include <map>
#include <vector>

#include "Skeleton.h"

namespace chargen {

namespace {

const Rgb kEyes = Hex(0x15130f);
const Rgb kEyesHero = Hex(0xf2f6ff);
const Rgb kMetal = Hex(0x5d6470);
const Rgb kDarkMetal = Hex(0x2a2e36);
const Rgb kFeather = Hex(0xdfe4ee);
const Rgb kSpar = Hex(0x9aa3b5);

struct Colours {
  Json skin, hair, top, sleeve, pants, shoes, accent, eyes, mask;
};

Json Part(const std::string& name, const std::string& mesh, V3 center, V3 scale,
          const Json& material, V3 rotation = {}) {
  Json o = Object(name, center, rotation, scale);
  AddComponent(o, "MeshRenderer", {{"mesh", mesh}, {"materials", Json::array({material})}});
  return o;
}

bool IsHero(const Look& l) { return l.kind == Kind::Hero; }
bool Fights(const Look& l) { return l.kind != Kind::Civilian; }

// Body parts of one bone, in that bone's space.
void AddParts(const Look& l, const Colours& c, const std::string& bone, Json& o) {
  const double b = l.bulk, sh = l.shoulders;
  const bool left = bone.rfind("Left", 0) == 0;
  const std::string side = left ? "Left" : "Right";
  const double mirror = left ? -1 : 1;
  if (bone == "Hips") {
    AddChild(o, Part("Pelvis", "Box", {0, -0.02, 0}, {0.32 * b, 0.18, 0.2 * b}, c.pants));
    if (l.skirt)
      AddChild(o, Part("Skirt", "Cylinder", {0, -0.1, 0}, {0.4 * b, 0.15, 0.28 * b}, c.accent));
  } else if (bone == "Spine") {
    AddChild(o, Part("Belly", "Box", {0, 0.07, 0}, {0.3 * b, 0.2, 0.19 * b}, c.top));
    if (l.belt) {
      AddChild(o, Part("Belt", "Box", {0, -0.03, 0}, {0.325 * b, 0.05, 0.205 * b},
                       IsHero(l) ? c.accent : c.shoes));
    }
  } else if (bone == "Chest") {
    AddChild(o, Part("Torso", "Box", {0, 0.11, 0}, {0.38 * sh, 0.3, 0.22 * b}, c.top));
    const double front = 0.11 * b + 0.004;
    if (l.jacket) AddChild(o, Part("Shirt", "Box", {0, 0.1, front}, {0.1, 0.28, 0.01}, c.accent));
    if (IsHero(l))
      AddChild(o, Part("Emblem", "Box", {0, 0.15, front}, {0.1, 0.1, 0.012}, c.accent, {0, 0, 45}));
    if (l.kind == Kind::Guard) {
      AddChild(o, Part("StripeFront", "Box", {0, 0.13, front}, {0.385 * sh, 0.04, 0.01}, c.accent));
      AddChild(o, Part("StripeBack", "Box", {0, 0.13, -front}, {0.385 * sh, 0.04, 0.01}, c.accent));
    }
  } else if (bone == "Neck") {
    AddChild(o, Part("NeckSkin", "Capsule", {0, 0.04, 0}, {0.09, 0.05, 0.09}, c.skin));
  } else if (bone == "Head") {
    AddChild(o, Part("Face", "Sphere", {0, 0.11, 0}, {0.2, 0.24, 0.22}, c.skin));
    AddChild(o, Part("Nose", "Box", {0, 0.1, 0.108}, {0.03, 0.05, 0.03}, c.skin));
    if (IsHero(l))
      AddChild(o, Part("Mask", "Box", {0, 0.135, 0.012}, {0.212, 0.065, 0.21}, c.mask));
    for (int s = -1; s <= 1; s += 2) {
      AddChild(o, Part(s < 0 ? "LeftEye" : "RightEye", "Sphere", {0.045 * s, 0.135, 0.1},
                       {0.035, 0.03, 0.025}, c.eyes));
    }
    switch (l.headwear) {
      case Headwear::Bald:
      case Headwear::None:
        break;
      case Headwear::Short:
        AddChild(o, Part("Hair", "Sphere", {0, 0.155, -0.015}, {0.215, 0.19, 0.235}, c.hair));
        break;
      case Headwear::Long:
        AddChild(o, Part("Hair", "Sphere", {0, 0.155, -0.015}, {0.22, 0.195, 0.24}, c.hair));
        AddChild(o, Part("HairBack", "Box", {0, 0.03, -0.07}, {0.21, 0.28, 0.09}, c.hair));
        break;
      case Headwear::Cap:
        AddChild(o, Part("Hair", "Sphere", {0, 0.14, -0.02}, {0.215, 0.18, 0.235}, c.hair));
        AddChild(o, Part("Cap", "Sphere", {0, 0.17, -0.005}, {0.222, 0.16, 0.237}, c.accent));
        AddChild(
            o, Part("CapBrim", "Box", {0, 0.175, 0.125}, {0.19, 0.02, 0.11}, c.accent, {-8, 0, 0}));
        break;
      case Headwear::Beanie:
        AddChild(o, Part("Beanie", "Sphere", {0, 0.17, -0.01}, {0.226, 0.19, 0.238}, c.accent));
        break;
      case Headwear::Hood:
        AddChild(o, Part("Hood", "Sphere", {0, 0.12, -0.05}, {0.25, 0.27, 0.25}, c.top));
        break;
      case Headwear::PeakedCap:
        AddChild(o, Part("Hair", "Sphere", {0, 0.14, -0.02}, {0.215, 0.17, 0.235}, c.hair));
        AddChild(o, Part("Cap", "Cylinder", {0, 0.215, 0}, {0.235, 0.035, 0.25}, c.top));
        AddChild(o, Part("CapBand", "Cylinder", {0, 0.19, 0}, {0.225, 0.012, 0.24}, c.shoes));
        AddChild(o,
                 Part("CapBrim", "Box", {0, 0.18, 0.115}, {0.2, 0.018, 0.1}, c.shoes, {-10, 0, 0}));
        break;
    }
  } else if (bone == side + "UpperArm") {
    AddChild(o,
             Part(side + "Shoulder", "Sphere", {0, -0.01, 0}, {0.13 * b, 0.13, 0.13 * b}, c.top));
    AddChild(
        o, Part(side + "Sleeve", "Capsule", {0, -0.14, 0}, {0.105 * b, 0.15, 0.105 * b}, c.sleeve));
  } else if (bone == side + "LowerArm") {
    AddChild(o, Part(side + "Forearm", "Capsule", {0, -0.12, 0}, {0.085 * b, 0.135, 0.085 * b},
                     c.sleeve));
    if (IsHero(l))
      AddChild(o, Part(side + "Glove", "Cylinder", {0, -0.18, 0}, {0.1, 0.07, 0.1}, c.shoes));
  } else if (bone == side + "Hand") {
    AddChild(o, Part(side + "Palm", "Sphere", {0.005 * mirror, -0.055, 0}, {0.08, 0.11, 0.065},
                     IsHero(l) ? c.shoes : c.skin));
  } else if (bone == side + "UpperLeg") {
    AddChild(o,
             Part(side + "Thigh", "Capsule", {0, -0.21, 0}, {0.145 * b, 0.25, 0.145 * b}, c.pants));
  } else if (bone == side + "LowerLeg") {
    AddChild(o, Part(side + "Shin", "Capsule", {0, -0.21, 0}, {0.11 * b, 0.24, 0.11 * b}, c.pants));
    if (IsHero(l))
      AddChild(o, Part(side + "Boot", "Cylinder", {0, -0.3, 0}, {0.125, 0.14, 0.125}, c.shoes));
  } else if (bone == side + "Foot") {
    AddChild(o, Part(side + "Shoe", "Box", {0, -0.025, 0.05}, {0.11 * b, 0.075, 0.25}, c.shoes));
  }
}

void AddRagdoll(const Look& l, const std::string& root, const Bone& bone, Json& o) {
  const RagdollPiece& p = bone.piece;
  // Other people's bone bodies and capsules stay out of the physics world until death switches
  // them on: while alive, a character is met through the one capsule on its root, and the joints
  // wait for both bodies. The hero's bodies stay in, kinematic, as his fists hang from his
  // forearms by joints in a punch; his capsules sit inside his main one and collide only while
  // the ragdoll hangs from the hook (the hero controller switches them).
  Json& body = AddComponent(
      o, "Rigidbody", {{"mass", p.mass}, {"drag", 0.1}, {"angularDrag", 0.6}, {"isKinematic", true}});
  if (!IsHero(l)) body["enabled"] = false;
  Json& capsule = AddComponent(o, "CapsuleCollider",
                               {{"center", Arr(p.center)},
                                {"radius", p.radius},
                                {"height", p.height},
                                {"direction", p.direction}});
  capsule["enabled"] = false;
  if (!p.jointParent.empty()) {
    AddComponent(o, "ConeTwistJoint",
                 {{"connectedBody", Ref(root + "/" + BonePath(p.jointParent))},
                  {"axis", Arr(p.axis)},
                  {"swingSpan1", p.swing1},
                  {"swingSpan2", p.swing2},
                  {"twistSpan", p.twist}});
  } else if (IsHero(l)) {
    // Ties the hero's main body to the ragdoll while the hook pulls him (connected at run time).
    AddComponent(o, "FixedJoint");
  }
}

// The hit volume of one fist, switched on by the fighter controller for the punch it throws.
Json Fist(const Look& l, const std::string& root, const std::string& side) {
  Json o = Object(side + "Fist", {0, -0.06, 0.01});
  o["tag"] = IsHero(l) ? "PlayerHit" : "EnemyHit";
  o["layer"] = kLayerIgnoreRaycast;
  o["active"] = false;
  if (IsHero(l)) {
    // The hero's fists carry their own bodies (kinematic except during the punch that uses
    // them), held to the forearm.
    AddComponent(o, "Rigidbody", {{"mass", 0.5}, {"useGravity", false}, {"isKinematic", true}});
    AddComponent(o, "FixedJoint",
                 {{"connectedBody", Ref(root + "/" + BonePath(side + "LowerArm"))}});
  } else {
    // Other fighters' fists carry a kinematic body of their own that follows the animated hand:
    // without it they would ride the live capsule's body, and the fighter would hear what its
    // own fists touch.
    AddComponent(o, "Rigidbody", {{"mass", 0.5}, {"useGravity", false}, {"isKinematic", true}});
  }
  // Sized for the fight distances (1.0 to 1.3 between fighters): a straight arm reaches only
  // about 0.65 from the body's axis, so the volume reaches on well past the knuckles.
  // The other fighters' volume sits further out along the hand and is smaller: it reaches the
  // body when the arm is stretched in a punch, not while the fists rest in the guard, so their
  // wind-up can be seen and blocked before the blow lands.
  if (IsHero(l)) {
    AddComponent(o, "SphereCollider",
                 {{"isTrigger", true}, {"center", Arr({0, -0.25, 0})}, {"radius", 0.5}});
  } else {
    AddComponent(o, "SphereCollider",
                 {{"isTrigger", true}, {"center", Arr({0, -0.4, 0})}, {"radius", 0.35}});
  }
  return o;
}

Json HookGear() {
  Json o = Object("HookGear", {0, -0.15, 0.0});
  AddChild(o, Part("Launcher", "Box", {0, 0, 0.055}, {0.075, 0.13, 0.05},
                   Material("hook_metal", kDarkMetal)));
  AddChild(o, Part("Barrel", "Cylinder", {0, -0.05, 0.085}, {0.035, 0.06, 0.035},
                   Material("hook_steel", kMetal)));
  AddChild(o, Part("Claw", "Box", {0, -0.12, 0.085}, {0.06, 0.02, 0.02},
                   Material("hook_steel", kMetal)));
  return o;
}

// One wing in its bone's space, reaching along +X (the right wing) or -X (the left).
Json Wing(bool left) {
  const double m = left ? -1 : 1;
  Json o = Object(left ? "LeftWing" : "RightWing", {0.06 * m, 0, 0});
  o["layer"] = kLayerIgnoreRaycast;
  const Json spar = Material("wing_spar", kSpar);
  const Json feather = Material("wing_feather", kFeather);
  AddChild(o, Part("Spar", "Box", {0.42 * m, 0.06, 0}, {0.86, 0.06, 0.045}, spar, {0, 0, 8 * m}));
  for (int i = 0; i < 5; ++i) {
    const double x = 0.16 + 0.16 * i;
    const double len = 0.5 + 0.09 * i;
    const double tilt = -(6 + 7 * i) * m;  // fanning out towards the tip
    AddChild(o, Part("Feather" + std::to_string(i), "Box",
                     {x * m, 0.08 - len * 0.5 + 0.012 * i, -0.01 * i}, {0.15, len, 0.018}, feather,
                     {0, 0, tilt}));
  }
  return o;
}

Json Wings() {
  Json o = Object("Wings", {0, 0.17, -0.13});
  AddComponent(o, "Animator", {{"controller", kWingsController}, {"applyRootMotion", false}});
  AddChild(o,
           Part("WingRoot", "Box", {0, 0, 0.01}, {0.16, 0.14, 0.06}, Material("wing_spar", kSpar)));
  AddChild(o, Wing(true));
  AddChild(o, Wing(false));
  return o;
}

Json Shadow() {
  Json o = Object("Shadow", {0, 0.03, 0}, {}, {0.085, 1, 0.085});
  o["layer"] = kLayerIgnoreRaycast;
  Json m = Material("blob_shadow", {0, 0, 0, 0.65}, true, true);
  m["mainTexture"] = kShadowTexture;
  AddComponent(o, "MeshRenderer", {{"mesh", "Plane"}, {"materials", Json::array({m})}});
  return o;
}

Json LevelUpEffect() {
  Json o = Object("LevelUpEffect");
  o["active"] = false;
  AddChild(o, Part("Ring", "Cylinder", {0, 0.04, 0}, {1.3, 0.02, 1.3},
                   Material("levelup_ring", {1, 0.82, 0.25, 0.55}, true, true)));
  AddChild(o, Part("Column", "Cylinder", {0, 1.1, 0}, {1.0, 1.1, 1.0},
                   Material("levelup_glow", {1, 0.9, 0.45, 0.2}, true, true)));
  return o;
}

Json BuildBone(const Look& l, const Colours& c, const std::string& root, const Bone& bone,
               std::map<std::string, std::vector<Json>>& extras) {
  Json o = Object(bone.name, bone.offset);
  o["layer"] = kLayerRagdoll;
  AddParts(l, c, bone.name, o);
  if (bone.hasBody) AddRagdoll(l, root, bone, o);
  for (const Bone& child : Skeleton()) {
    if (child.parent == bone.name) AddChild(o, BuildBone(l, c, root, child, extras));
  }
  for (Json& e : extras[bone.name]) AddChild(o, std::move(e));
  return o;
}

}  // namespace

Json BuildCharacter(const Look& l) {
  Colours c;
  c.skin = Material("skin", l.skin);
  c.hair = Material("hair", l.hair);
  c.top = Material("top", l.top);
  c.sleeve = Material("sleeve", l.sleeve);
  c.pants = Material("pants", l.pants);
  c.shoes = Material("shoes", l.shoes);
  c.accent = Material("accent", l.accent);
  c.eyes = Material("eyes", IsHero(l) ? kEyesHero : kEyes);
  c.mask = Material("mask", Hex(0x0f1733));

  const double s = l.height / kHeight;
  Json root = Object(l.root, {}, {}, {s, s, s});
  std::map<std::string, std::vector<Json>> extras;
  if (Fights(l)) {
    extras["LeftHand"].push_back(Fist(l, l.root, "Left"));
    extras["RightHand"].push_back(Fist(l, l.root, "Right"));
  }
  if (IsHero(l)) {
    root["tag"] = "Player";
    root["layer"] = kLayerPlayer;
    AddComponent(root, "Rigidbody", {{"mass", 70}, {"drag", 0.5}, {"constraints", 112}});  // rotation frozen; drag caps flight speed
    AddComponent(root, "CapsuleCollider",
                 {{"center", Arr({0, 0.9, 0})}, {"radius", 0.3}, {"height", 1.8}});
    AddComponent(root, "Animator", {{"controller", kHeroController}, {"applyRootMotion", true}});
    extras["RightLowerArm"].push_back(HookGear());
    extras["Chest"].push_back(Wings());
  } else {
    root["layer"] = kLayerCharacter;
    // The live capsule: what the hook's ray, the hero's fists, the target scanner and the hero's
    // own body meet while the character walks. It follows the root (the agent moves it), and the
    // character gives it up for its bone bodies when it ragdolls.
    AddComponent(root, "Rigidbody", {{"mass", 70}, {"useGravity", false}, {"isKinematic", true}});
    AddComponent(root, "CapsuleCollider",
                 {{"center", Arr({0, 0.9, 0})}, {"radius", 0.32}, {"height", 1.8}});
    AddComponent(root, "Animator", {{"controller", kNpcController}, {"applyRootMotion", false}});
  }
  // Every opaque part in one or two draw calls, the bones as its palette; coarser far away.
  AddComponent(root, "MergedRenderer", {{"lodDistances", Json::array({14, 32})}});
  for (const Bone& b : Skeleton()) {
    if (b.parent.empty()) AddChild(root, BuildBone(l, c, l.root, b, extras));
  }
  if (IsHero(l)) {
    AddChild(root, Shadow());
    AddChild(root, LevelUpEffect());
  } else {
    AddChild(root, Object("HealthbarAnchor", {0, 2.1, 0}));
  }
  Json doc;
  doc["objects"] = Json::array({root});
  return doc;
}

}  // namespace chargen
