#pragma once
// Small city fixtures: a Mayor with tiny walker, thug and car templates, districts built from a
// list of waypoint positions, a stand-in fight manager and an entity that writes down what its
// district asks of it. Frames are stepped by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/SceneFixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/city/BaseDistrict.h"
#include "game/city/DistrictController.h"
#include "game/city/DistrictEntity.h"
#include "game/city/DistrictWaypoint.h"
#include "game/combat/FightManager.h"
#include "game/city/Mayor.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"

namespace vigil::test {

// The scene's fight manager with a fight that starts and ends on request, without fighters: the
// city sees IsFight, the OnFight event and the camera swap as in a real fight.
class TestFightManager final : public FightManager {
 public:
  void SetFight(bool f) {
    _isFight = f;
    SwapCameras(f);
    OnFight.Raise(f);
  }
};

// A walker that counts what its district asks of it; otherwise the base behaviour.
class RecordingEntity final : public DistrictEntity {
 public:
  void Stop() override {
    ++stops;
    DistrictEntity::Stop();
  }
  void SetDestination(DistrictWaypoint* w) override {
    ++destinationsSet;
    DistrictEntity::SetDestination(w);
  }
  void ReachTarget() { OnTargetReached(); }
  int stops = 0;
  int destinationsSet = 0;
};

// A populated district whose spawning can be driven from a test.
class OpenDistrict final : public DistrictController {
 public:
  using DistrictController::SpawnEntity;
};

inline std::string Vec(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%g,%g,%g]", v.x, v.y, v.z);
  return buf;
}

// A waypoint child: a trigger sphere at `pos` (local to the district).
inline std::string Waypoint(Vec3 pos, const std::string& name = "W") {
  return R"({"name":")" + name + R"(","transform":{"position":)" + Vec(pos) +
         R"(},"components":[{"type":"SphereCollider","isTrigger":true,"radius":0.5},{"type":"DistrictWaypoint"}]})";
}

// `n` waypoints 10 units apart along +X.
inline std::vector<Vec3> Line(int n) {
  std::vector<Vec3> v;
  for (int i = 0; i < n; ++i) v.push_back({10.0f * static_cast<float>(i), 0, 0});
  return v;
}

// A district object of `type` with `fields` (",\"_relativeSize\":2") and waypoint children.
inline std::string District(const std::string& name, const std::string& type, const std::vector<Vec3>& points,
                            const std::string& fields = "", const std::string& extraChildren = "") {
  std::string children;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i) children += ",";
    children += Waypoint(points[i], "W" + std::to_string(i));
  }
  if (!extraChildren.empty()) children += (children.empty() ? "" : ",") + extraChildren;
  return R"({"name":")" + name + R"(","components":[{"type":")" + type + "\"" + fields + R"(}],"children":[)" +
         children + "]}";
}

inline std::string MayorObject(const std::string& fields =
                                   R"("CitizenPrefabs":[{"template":"walker"}],"EnemyPrefabs":[{"template":"thug"}],"TrafficPrefabs":[{"template":"car"}])") {
  return R"({"name":"Mayor","components":[{"type":"Mayor",)" + fields + "}]}";
}

class CityTest : public SceneFixture {
 protected:
  void SetUp() override {
    TypeRegistry::Register<TestFightManager>("TestFightManager");
    TypeRegistry::Register<RecordingEntity>("RecordingEntity");
    TypeRegistry::Register<OpenDistrict>("OpenDistrict");
    Random::Seed(424242);
    Log::ClearRing();
    AddTemplate("walker", R"({"name":"Walker","components":[{"type":"RecordingEntity"}]})");
    AddTemplate("thug", R"({"name":"Thug","components":[{"type":"RecordingEntity"}]})");
    AddTemplate("car", R"({"name":"Car","components":[{"type":"TrafficAgent"}]})");
  }
  // The scene's singletons (FightManager, Mayor) go with the test's engine (SceneSingleton.h).

  void AddTemplate(const std::string& key, const std::string& object) {
    std::string err;
    ASSERT_NE(engine.AddTemplateFromJson(key, R"({"objects":[)" + object + "]}", &err), nullptr) << err;
  }
  // The listed entities of a district as the given type (nullptr for gone ones).
  template <class T = RecordingEntity>
  std::vector<T*> Entities(const BaseDistrict& d) {
    std::vector<T*> out;
    for (const auto& e : d.EntityList) out.push_back(dynamic_cast<T*>(e.get()));
    return out;
  }

};

}  // namespace vigil::test
