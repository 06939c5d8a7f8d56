#pragma once
// A tiny scene on an engine whose advertising SDK runs with the test's own settings (started by
// Begin, since the fixed set of systems takes its settings when the engine is made).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Systems.h"
#include "platform/core/GameObject.h"
#include "support/TestEngine.h"

namespace vigil::test {

class AdsFixture : public ::testing::Test {
 protected:
  void Begin(const AdsSdk::Settings& ads) {
    SystemSettings s;
    s.ads = ads;
    _engine.emplace(std::string(), s);
  }
  Engine& engine() { return *_engine; }
  void Load(const std::string& objects) {
    ASSERT_TRUE(engine().LoadSceneFromJson(R"({"objects":[)" + objects + "]}", "test"))
        << "bad fixture";
  }
  void Run(float seconds, float step = 0.02f) {
    const int frames = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < frames; ++i) engine().Frame(step);
  }
  GameObject& Obj(const std::string& path) {
    GameObject* g = engine().Find(path);
    EXPECT_NE(g, nullptr) << path;
    return *g;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = Obj(path).GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }

 private:
  std::optional<TestEngine> _engine;
};

}  // namespace vigil::test
