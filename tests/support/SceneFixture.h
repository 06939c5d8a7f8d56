#pragma once
// The common test fixture: an engine, a scene made of a JSON list of objects, and hand-stepped
// frames.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "support/TestEngine.h"

namespace vigil::test {

class SceneFixture : public ::testing::Test {
 protected:
  // `objects`: the objects of the scene, comma-separated JSON objects.
  void Load(const std::string& objects) {
    ASSERT_TRUE(engine.LoadSceneFromJson(R"({"objects":[)" + objects + "]}", "test")) << "bad fixture";
  }
  // Frames of `step` seconds covering `seconds`.
  void Run(float seconds, float step = 0.02f) {
    const int frames = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < frames; ++i) engine.Frame(step);
  }
  GameObject& Obj(const std::string& path) {
    GameObject* g = engine.Find(path);
    EXPECT_NE(g, nullptr) << path;
    return *g;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = Obj(path).GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }

  TestEngine engine;
};

}  // namespace vigil::test
