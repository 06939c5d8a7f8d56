// The fight's ring: a person standing where the fight is (a walker on the sidewalk beside the two
// fighters) is moved out to the ring's edge and held there while the fight lasts, then walks on;
// the fighters and the dead are left where they are.
#include <gtest/gtest.h>

#include "game/combat/FightCamera.h"
#include "game/combat/FightRing.h"
#include "game/combat/LivingEntity.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "support/SceneFixture.h"
#include "unit/nav/StreetBlock.h"

namespace vigil::test {
namespace {

class FightRingTest : public SceneFixture {
 protected:
  void SetUp() override {
    // The fighters on the south sidewalk (z = -7.5), a metre apart; a walker between them and
    // a dead body beside them.
    auto person = [](const char* name, float x) {
      return std::string(R"(,{"name":")") + name + R"(","transform":{"position":[)" +
             std::to_string(x) +
             R"(,0.15,-7.5]},"components":[{"type":"NavMeshAgent","radius":0.3},{"type":"LivingEntity"}]})";
    };
    Load(R"({"name":"City","children":[)" + StreetBlock() + R"(]},
      {"name":"Hero","transform":{"position":[-0.5,0.15,-7.5]}},
      {"name":"Opponent","transform":{"position":[0.5,0.15,-7.5]}},
      {"name":"FightCam","active":false,"components":[{"type":"FightCamera"},{"type":"FightRing","Radius":3}]})" +
         person("Walker", 0.2f) + person("Body", -1.f));
    Run(0.2f);
    Get<LivingEntity>("Body").Dead = true;
  }
  float FromMiddle(const char* name) {
    Vec3 d = Obj(name).transform().position() - Vec3(0, 0.15f, -7.5f);
    d.y = 0;
    return glm::length(d);
  }
};

TEST_F(FightRingTest, APersonInTheRingIsMovedToItsEdgeAndHeldTillTheFightEnds) {
  GameObject* cam = nullptr;
  for (const auto& o : engine.objects())
    if (o->name() == "FightCam") cam = o.get();
  ASSERT_NE(cam, nullptr);
  cam->SetActive(true);
  cam->GetComponent<FightCamera>()->Init(&Obj("Hero").transform(), &Obj("Opponent").transform());
  Run(0.5f);
  EXPECT_GT(FromMiddle("Walker"), 2.8f) << "still in the ring";
  EXPECT_LT(FromMiddle("Walker"), 3.6f) << "sent further than its edge";
  NavMeshAgent* agent = Obj("Walker").GetComponent<NavMeshAgent>();
  EXPECT_TRUE(agent->isStopped());
  EXPECT_EQ(cam->GetComponent<FightRing>()->held(), 1);
  EXPECT_NEAR(FromMiddle("Body"), 1, 0.05f) << "the dead lie where they fell";
  EXPECT_NEAR(Obj("Hero").transform().position().x, -0.5f, 1e-4f);
  EXPECT_NEAR(Obj("Opponent").transform().position().x, 0.5f, 1e-4f);
  Run(1);
  EXPECT_GT(FromMiddle("Walker"), 2.8f);

  cam->SetActive(false);  // the fight is over
  EXPECT_FALSE(agent->isStopped()) << "he walks on";
}

}  // namespace
}  // namespace vigil::test
