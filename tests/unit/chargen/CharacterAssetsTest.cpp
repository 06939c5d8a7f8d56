// The generated characters (gen/characters, made by the chargen_run build step) as the
// game loads them: every template loads cleanly and has the skeleton, the ragdoll, the hit
// volumes and the hero's extra objects by their documented names; the animator controllers
// carry every parameter the game code sets and reach the states it expects; ground locomotion
// moves the character; a released ragdoll falls, comes to rest in one piece and sleeps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestEngine.h"

namespace vigil::test {
namespace {

// Decides what a template must contain: fists and their tag, whether the bone bodies start
// enabled, and which animator parameters are required beyond the common ones.
enum class Role { Hero, Civilian, Fighter };

// `file` is the template's name without folder or extension, and `root` is the name its top object
// must have once spawned.
struct Character {
  const char* file;
  const char* root;
  Role role;
};

// Tests pick characters by index: 0 is the hero, 1 a civilian, 4 and 5 the thugs and 6 the guard.
// Reordering the table would silently change what they test.
const Character kCharacters[] = {
    {"hero", "Hero", Role::Hero},
    {"civilian_0", "Civilian0", Role::Civilian},
    {"civilian_1", "Civilian1", Role::Civilian},
    {"civilian_2", "Civilian2", Role::Civilian},
    {"thug_0", "Thug0", Role::Fighter},
    {"thug_1", "Thug1", Role::Fighter},
    {"guard", "Guard", Role::Fighter},
};

// Each of these 17 must be found somewhere below the root, but their nesting is not checked here.
const char* const kBones[] = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};

// Ragdoll pieces and the piece each one's joint hangs from ("" for the ragdoll's root).
struct Piece {
  const char* bone;
  const char* parent;
};
// Eleven of the seventeen bones carry a body. Spine, neck, hands and feet have none, so a joint
// can skip a bone: the Head hangs from the Chest, not from the Neck.
const Piece kPieces[] = {{"Hips", ""},
                         {"Chest", "Hips"},
                         {"Head", "Chest"},
                         {"LeftUpperArm", "Chest"},
                         {"LeftLowerArm", "LeftUpperArm"},
                         {"RightUpperArm", "Chest"},
                         {"RightLowerArm", "RightUpperArm"},
                         {"LeftUpperLeg", "Hips"},
                         {"LeftLowerLeg", "LeftUpperLeg"},
                         {"RightUpperLeg", "Hips"},
                         {"RightLowerLeg", "RightUpperLeg"}};

const char* const kHeroParameters[] = {"Speed", "H", "V", "Aim", "Fly", "Grounded", "Die"};
// Required of each character, civilians included, because anyone can be drawn into a fight.
const char* const kFighterParameters[] = {
    "Fight", "Block", "Hit", "HitType", "FightMove", "FightMoveDirection", "Damage"};
const char* const kEnemyParameters[] = {"Walk", "Idle", "Run"};

std::string Path(const Character& c) { return std::string("gen/characters/") + c.file + ".json"; }

// Searches depth first and includes the root. With duplicate names the first in tree order wins,
// and null means that no object has the name.
GameObject* FindDeep(GameObject& root, const std::string& name) {
  if (root.name() == name) return &root;
  for (Transform* t : root.transform().children()) {
    if (GameObject* g = FindDeep(t->gameObject(), name)) return g;
  }
  return nullptr;
}

std::string Errors() {
  std::string all;
  for (const std::string& line : Log::Recent()) {
    // rfind with position 0 can match only at the start of the line, so this is a prefix test. A
    // line that merely mentions an error further in is skipped.
    if (line.rfind("error: ", 0) == 0) all += line + "\n";
  }
  return all;
}

// Gives each test a fresh engine on the built assets with a flat ground already loaded. Templates
// are then spawned into that scene, and they stay in it until destroyed or the test ends.
class CharacterAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::ClearRing();
    // The slab is 1 high and centred at y = -0.5, so its top lies exactly at y = 0. The height
    // checks in the locomotion and ragdoll tests rely on that.
    ASSERT_TRUE(engine.LoadSceneFromJson(
        R"({"objects":[{"name":"Ground","layer":11,"transform":{"position":[0,-0.5,0]},
                        "components":[{"type":"BoxCollider","size":[200,1,200]}]}]})",
        "ground"));
  }
  GameObject* Spawn(const Character& c, Vec3 at = {0, 0, 0}) {
    std::string err;
    GameObject* tpl = engine.LoadTemplate(Path(c), &err);
    // An ASSERT cannot be used in a function that returns a value. The failure is recorded here
    // and null is returned, so callers must check the pointer before using it.
    EXPECT_NE(tpl, nullptr) << Path(c) << ": " << err << " (is the chargen_run target built?)";
    // The quaternion takes w first, so this is the identity. Characters keep their own facing, and
    // the locomotion test measures travel along z.
    return tpl ? engine.Instantiate(*tpl, at, Quat(1, 0, 0, 0)) : nullptr;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  }
  TestEngine engine{VIGIL_ASSETS_DIR};
};

TEST_F(CharacterAssetsTest, TemplatesHaveTheSkeletonRagdollAndHitVolumes) {
  for (const Character& c : kCharacters) {
    SCOPED_TRACE(c.file);
    // No frame is run in this test, so what follows describes the template as it was loaded,
    // before any animation or physics has touched it.
    GameObject* go = Spawn(c);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), c.root);
    for (const char* bone : kBones) EXPECT_NE(FindDeep(*go, bone), nullptr) << bone;

    for (const Piece& p : kPieces) {
      SCOPED_TRACE(p.bone);
      GameObject* bone = FindDeep(*go, p.bone);
      ASSERT_NE(bone, nullptr);
      Rigidbody* body = bone->GetComponent<Rigidbody>();
      ASSERT_NE(body, nullptr);
      EXPECT_TRUE(body->isKinematic()) << "ragdolls stay kinematic until released";
      // The hero's bone bodies are enabled from the start and the others' are not, although both
      // kinds are kinematic.
      EXPECT_EQ(body->enabled(), c.role == Role::Hero)
          << "other people's bone bodies stay out of the world until released";
      ASSERT_NE(bone->GetComponent<CapsuleCollider>(), nullptr);
      // The capsules stay off until release for everyone, the hero included, so the bones do not
      // collide while the animation moves them.
      EXPECT_FALSE(bone->GetComponent<CapsuleCollider>()->enabled());
      EXPECT_EQ(bone->layer(), engine.project().LayerIndex("Ragdoll"));
      auto* joint = bone->GetComponent<ConeTwistJoint>();
      // An empty parent name marks the ragdoll's root, the Hips. It must have no cone joint, since
      // nothing stands above it to hang from.
      if (*p.parent) {
        ASSERT_NE(joint, nullptr);
        ASSERT_NE(joint->connectedBody(), nullptr);
        EXPECT_EQ(joint->connectedBody()->gameObject().name(), p.parent);
      } else {
        EXPECT_EQ(joint, nullptr);
      }
    }
    // Only the ragdoll's pieces (and the hero's root and fists) carry bodies.
    int bodies = 0;
    // The true/false comparison adds 1 for each body on layer 10. Selecting by layer keeps the
    // root's and the fists' bodies out of the count, and the total must equal the 11 entries of
    // kPieces.
    for (Rigidbody* b : go->GetComponentsInChildren<Rigidbody>(true))
      bodies += b->gameObject().layer() == 10;
    EXPECT_EQ(bodies, 11);

    // The hero is left out because his main body is a dynamic one, which the next test checks.
    if (c.role != Role::Hero) {
      // The live capsule: one solid capsule on a kinematic body, on the Character layer.
      Rigidbody* live = go->GetComponent<Rigidbody>();
      auto* capsule = go->GetComponent<CapsuleCollider>();
      ASSERT_NE(live, nullptr);
      ASSERT_NE(capsule, nullptr);
      EXPECT_TRUE(live->isKinematic());
      EXPECT_FALSE(capsule->isTrigger()) << "the hook's ray ignores triggers";
      EXPECT_EQ(go->layer(), engine.project().LayerIndex("Character"));
    }
    const bool fights = c.role != Role::Civilian;
    for (const char* side : {"LeftFist", "RightFist"}) {
      GameObject* fist = FindDeep(*go, side);
      // For a civilian the absence is the requirement: a fist would be a hit volume on someone who
      // never strikes.
      if (!fights) {
        EXPECT_EQ(fist, nullptr) << side;
        continue;
      }
      ASSERT_NE(fist, nullptr) << side;
      EXPECT_FALSE(fist->activeSelf()) << "hit volumes start switched off";
      EXPECT_TRUE(fist->CompareTag(c.role == Role::Hero ? "PlayerHit" : "EnemyHit"));
      auto* sphere = fist->GetComponent<SphereCollider>();
      ASSERT_NE(sphere, nullptr);
      EXPECT_TRUE(sphere->isTrigger());
      // The fist must hang directly from a hand bone so that it follows the punch. The substring
      // accepts LeftHand as well as RightHand.
      EXPECT_NE(fist->transform().parent()->gameObject().name().find("Hand"), std::string::npos);
    }
    EXPECT_GE(go->GetComponentsInChildren<MeshRenderer>(true).size(), 18u) << "a person has a body";
  }
}

TEST_F(CharacterAssetsTest, HeroHasWingsGearShadowEffectAndMainBody) {
  GameObject* hero = Spawn(kCharacters[0]);
  ASSERT_NE(hero, nullptr);
  EXPECT_TRUE(hero->CompareTag("Player"));
  EXPECT_EQ(hero->layer(), engine.project().LayerIndex("Player"));
  Rigidbody* main = hero->GetComponent<Rigidbody>();
  ASSERT_NE(main, nullptr);
  // Physics moves the hero's body, unlike the kinematic ones of the other characters, and frozen
  // rotation keeps a collision from tipping him over.
  EXPECT_FALSE(main->isKinematic());
  EXPECT_TRUE(main->freezeRotation());
  ASSERT_NE(hero->GetComponent<CapsuleCollider>(), nullptr);
  EXPECT_FALSE(hero->GetComponent<CapsuleCollider>()->isTrigger());
  EXPECT_NE(FindDeep(*hero, "Hips")->GetComponent<FixedJoint>(), nullptr) << "the hook's joint";

  for (const char* side : {"LeftFist", "RightFist"}) {
    GameObject* fist = FindDeep(*hero, side);
    ASSERT_NE(fist, nullptr);
    ASSERT_NE(fist->GetComponent<Rigidbody>(), nullptr) << "the hero's hit volumes have bodies";
    EXPECT_TRUE(fist->GetComponent<Rigidbody>()->isKinematic());
  }
  // FindChild takes the exact path from the root, so this checks the nesting too. The FindDeep
  // calls accept a name at any depth.
  GameObject* wings = hero->FindChild("Hips/Spine/Chest/Wings");
  ASSERT_NE(wings, nullptr);
  Animator* wingsAnim = wings->GetComponent<Animator>();
  ASSERT_NE(wingsAnim, nullptr);
  // The controller has to exist before its parameters can be asked for. On failure the logged
  // errors are printed to show why it did not load.
  ASSERT_NE(wingsAnim->runtimeController(), nullptr) << Errors();
  EXPECT_TRUE(wingsAnim->HasParameter("WingsOn"));
  EXPECT_TRUE(wingsAnim->HasParameter("WingsOff"));
  EXPECT_NE(FindDeep(*hero, "LeftWing"), nullptr);
  EXPECT_NE(FindDeep(*hero, "RightWing"), nullptr);
  EXPECT_NE(hero->FindChild("Hips/Spine/Chest/RightUpperArm/RightLowerArm/HookGear"), nullptr);
  GameObject* shadow = hero->FindChild("Shadow");
  ASSERT_NE(shadow, nullptr);
  EXPECT_NE(shadow->GetComponent<MeshRenderer>(), nullptr);
  // An exact comparison: even a slight tilt would turn the probe away from straight down.
  EXPECT_EQ(shadow->transform().up(), Vec3(0, 1, 0)) << "the shadow probes along its own down axis";
  GameObject* effect = hero->FindChild("LevelUpEffect");
  ASSERT_NE(effect, nullptr);
  EXPECT_FALSE(effect->activeSelf());
}

TEST_F(CharacterAssetsTest, ControllersHaveEveryParameterTheGameSets) {
  for (const Character& c : kCharacters) {
    SCOPED_TRACE(c.file);
    GameObject* go = Spawn(c);
    ASSERT_NE(go, nullptr);
    Animator* anim = go->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->runtimeController(), nullptr) << Errors();
    for (const char* p : kFighterParameters) EXPECT_TRUE(anim->HasParameter(p)) << p;
    if (c.role == Role::Hero) {
      for (const char* p : kHeroParameters) EXPECT_TRUE(anim->HasParameter(p)) << p;
    } else {
      for (const char* p : kEnemyParameters) EXPECT_TRUE(anim->HasParameter(p)) << p;
    }
  }
  // Kinds as the game code sets them.
  GameObject* thug = Spawn(kCharacters[4]);
  const AnimatorController* ctl = thug->GetComponent<Animator>()->runtimeController();
  struct Kind {
    const char* name;
    AnimatorParameterType type;
  };
  // The kind matters as much as the name: a trigger is consumed by the transition it causes, while
  // a bool holds until the code clears it.
  const Kind kinds[] = {{"Fight", AnimatorParameterType::Bool},
                        {"Block", AnimatorParameterType::Bool},
                        {"Hit", AnimatorParameterType::Trigger},
                        {"HitType", AnimatorParameterType::Int},
                        {"FightMove", AnimatorParameterType::Bool},
                        {"FightMoveDirection", AnimatorParameterType::Int},
                        {"Damage", AnimatorParameterType::Trigger},
                        {"Walk", AnimatorParameterType::Trigger},
                        {"Idle", AnimatorParameterType::Trigger},
                        {"Run", AnimatorParameterType::Trigger}};
  for (const Kind& k : kinds) {
    // A negative index means that the name is unknown. The fatal check below has to come before
    // the index is cast to an unsigned type and used.
    const int i = ctl->FindParameter(Animator::StringToHash(k.name));
    ASSERT_GE(i, 0) << k.name;
    EXPECT_EQ(ctl->parameters()[static_cast<size_t>(i)].type, k.type) << k.name;
  }
}

// The parameters the fighter, enemy and hero code set lead to the states that show them.
TEST_F(CharacterAssetsTest, ParametersReachTheirStates) {
  struct Case {
    const char* what;
    int character;  // index into kCharacters
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*set)(Animator&);
    const char* state;
  };
  const Case cases[] = {
      {"civilians walk from the start", 1, [](Animator&) {}, "Walk"},
      {"thug Idle trigger", 4, [](Animator& a) { a.SetTrigger("Idle"); }, "Idle"},
      {"thug Run trigger", 4, [](Animator& a) { a.SetTrigger("Run"); }, "Run"},
      {"fight stance", 5, [](Animator& a) { a.SetBool("Fight", true); }, "FightIdle"},
      {"block", 6, [](Animator& a) { a.SetBool("Fight", true), a.SetBool("Block", true); },
       "Block"},
      {"step towards", 4,
       [](Animator& a) {
         // FightMove says that the fighter steps, and the sign of the direction picks the state: 1
         // leads to StepForward and -1 to StepBack.
         a.SetBool("Fight", true), a.SetBool("FightMove", true),
             a.SetInteger("FightMoveDirection", 1);
       },
       "StepForward"},
      {"step away", 4,
       [](Animator& a) {
         a.SetBool("Fight", true), a.SetBool("FightMove", true),
             a.SetInteger("FightMoveDirection", -1);
       },
       "StepBack"},
      {"punch 0", 4,
       [](Animator& a) {
         // HitType is set before the trigger so that the choice of punch is in place when the
         // trigger is evaluated.
         a.SetBool("Fight", true), a.SetInteger("HitType", 0), a.SetTrigger("Hit");
       },
       "Punch0"},
      {"punch 1", 0,
       [](Animator& a) {
         a.SetBool("Fight", true), a.SetInteger("HitType", 1), a.SetTrigger("Hit");
       },
       "Punch1"},
      {"punch 2 outside a fight", 5,
       [](Animator& a) { a.SetInteger("HitType", 2), a.SetTrigger("Hit"); }, "Punch2"},
      {"hit reaction", 6, [](Animator& a) { a.SetBool("Fight", true), a.SetTrigger("Damage"); },
       "HitReaction"},
      {"hero death", 0, [](Animator& a) { a.SetTrigger("Die"); }, "Death"},
      {"hero flies", 0, [](Animator& a) { a.SetBool("Fly", true); }, "Fly"},
      {"hero aims", 0, [](Animator& a) { a.SetBool("Aim", true); }, "Aim"},
      {"hero fights", 0, [](Animator& a) { a.SetBool("Fight", true); }, "FightIdle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::ClearRing();
    // Each case gets a new character, so no parameter, trigger or state from the case before can
    // help it along.
    GameObject* go = Spawn(kCharacters[c.character], {0, 0, 0});
    ASSERT_NE(go, nullptr);
    Animator* anim = go->GetComponent<Animator>();
    // Lets the animator settle into its starting state first, so the parameters are tested as a
    // change from there.
    Frames(2);
    c.set(*anim);
    // 15 frames are 0.3 s. A slow blend may still be running then, which is why the target also
    // passes as the next state.
    Frames(15);
    // Either arrived or blending into it.
    const std::string now = anim->GetCurrentStateInfo().name, next = anim->GetNextStateInfo().name;
    EXPECT_TRUE(now == c.state || next == c.state) << "current " << now << ", next " << next;
    engine.Destroy(go);
    Frames(1);
  }
}

TEST_F(CharacterAssetsTest, EveryClipAnimatesOnlyBonesThatExist) {
  Log::ClearRing();
  GameObject* hero = Spawn(kCharacters[0]);
  // Set 3 units aside so that the two characters do not stand inside each other while their clips
  // play.
  GameObject* thug = Spawn(kCharacters[4], {3, 0, 0});
  ASSERT_TRUE(hero && thug);
  Frames(1);
  for (GameObject* go : {hero, thug}) {
    Animator* anim = go->GetComponent<Animator>();
    for (const AnimatorState& s : anim->runtimeController()->states()) {
      // Playing each state by name reaches those that no parameter in this test would lead to. Two
      // frames then make the animator evaluate its clip, and a missing bone shows up in the log.
      anim->Play(s.name);
      Frames(2);
    }
  }
  // The wings have an animator and a controller of their own, so the loop over the characters does
  // not cover their states.
  Animator* wings = hero->FindChild("Hips/Spine/Chest/Wings")->GetComponent<Animator>();
  for (const AnimatorState& s : wings->runtimeController()->states()) {
    wings->Play(s.name);
    Frames(2);
  }
  // Behaviours of other subsystems (HitBehaviour, DamageBehaviour) may not be registered in
  // this build; anything else is a fault of the assets.
  for (const std::string& line : Log::Recent()) {
    if (line.rfind("error: ", 0) != 0) continue;
    if (line.find("Behaviour") != std::string::npos) continue;
    // Not fatal, so one run reports each faulty line and not just the first.
    ADD_FAILURE() << line;
  }
}

TEST_F(CharacterAssetsTest, GroundLocomotionMovesTheHeroByRootMotion) {
  GameObject* hero = Spawn(kCharacters[0], {0, 0.02f, 0});
  ASSERT_NE(hero, nullptr);
  Animator* anim = hero->GetComponent<Animator>();
  // The hero starts 0.02 above the ground. These 0.2 s let him land before the starting point is
  // taken.
  Frames(10);
  const float z0 = hero->transform().position().z;
  anim->SetFloat("Speed", 1);  // run
  // 50 frames of 0.02 s make one second, so the distance covered is also the average speed.
  Frames(50);
  const float run = hero->transform().position().z - z0;
  anim->SetFloat("Speed", 2);  // sprint
  Frames(50);
  // Takes off the running distance as well as the start. With z0 = 0, z = 4 after the run and z =
  // 11 after the sprint, this gives 7, which beats the required 1.5 * 4 = 6.
  const float sprint = hero->transform().position().z - z0 - run;
  EXPECT_GT(run, 3.0f) << "one second of running";
  EXPECT_GT(sprint, 1.5f * run);
  EXPECT_NEAR(hero->transform().position().y, 0, 0.2f) << "stays on the ground";
}

TEST_F(CharacterAssetsTest, ReleasedRagdollFallsSettlesInOnePieceAndSleeps) {
  GameObject* thug = Spawn(kCharacters[4], {0, 0.3f, 0});
  ASSERT_NE(thug, nullptr);
  Animator* anim = thug->GetComponent<Animator>();
  Frames(5);
  // Switched off before the release, so the animation no longer poses the bones that physics is
  // about to move.
  anim->SetEnabled(false);
  // Released as a death releases it: the bones' bodies and capsules in, the live capsule out.
  std::vector<Rigidbody*> bones;
  for (Rigidbody* b : thug->GetComponentsInChildren<Rigidbody>()) {
    // The root's own body is the live one. It is switched off below and must not be released with
    // the bones.
    if (&b->gameObject() == thug) continue;
    b->SetKinematic(false);
    b->SetEnabled(true);
    // Dereferenced without a check: each bone that has a body must have a capsule too, which the
    // template test asserts for the ragdoll pieces.
    b->GetComponent<CapsuleCollider>()->SetEnabled(true);
    bones.push_back(b);
  }
  // Left on, the live capsule would stand in the middle of the falling bones and get in their way.
  thug->GetComponent<CapsuleCollider>()->SetEnabled(false);
  thug->GetComponent<Rigidbody>()->SetEnabled(false);
  GameObject* hips = FindDeep(*thug, "Hips");
  GameObject* head = FindDeep(*thug, "Head");
  const float startY = hips->transform().position().y;
  Frames(250);  // 5 s: the body's lifetime in the game
  EXPECT_LT(hips->transform().position().y, startY - 0.4f) << "fell";
  EXPECT_GT(hips->transform().position().y, -0.1f) << "stays on the ground";
  // Also guards the loop below, which would pass without checking anything if no bone had been
  // collected.
  ASSERT_EQ(bones.size(), 11u);
  for (Rigidbody* b : bones) {
    EXPECT_LT(glm::length(b->velocity()), 0.3f) << b->gameObject().name() << " still moving";
    // Low speed is not enough: a body that never falls asleep keeps costing simulation time for as
    // long as it lies there.
    EXPECT_TRUE(b->IsSleeping()) << b->gameObject().name() << " at rest but awake";
  }
  // Despite its name this is the distance from the hips to the head. Above 0.9 the joints between
  // them have stretched or come apart, and below 0.3 the torso has folded into itself.
  const float neck = glm::distance(hips->transform().position(), head->transform().position());
  EXPECT_LT(neck, 0.9f) << "pieces stay joined";
  EXPECT_GT(neck, 0.3f);
}

}  // namespace
}  // namespace vigil::test
