#pragma once
// Small scene fixtures for the physics tests: an engine with a scene from a JSON string, frames
// stepped by hand, and a component that writes down every contact notice it hears.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/SceneFixture.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace vigil::test {

// Lines such as "Hero:enter:Zone", "Zone:exit:Hero", "Box:collide:Water", in the order heard.
inline std::vector<std::string>& NoticeLog() {
  static std::vector<std::string> log;
  return log;
}

class NoticeRecorder final : public Component {
 public:
  // Runs inside a notice, after it is written down (tests change the world from here).
  static std::function<void(NoticeRecorder&, Collider& other)>& OnNotice() {
    static std::function<void(NoticeRecorder&, Collider&)> f;
    return f;
  }
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }
  void OnCollisionEnter(const Collision& c) override {
    lastCollision = c;
    Note("collide", *c.collider);
  }
  Collision lastCollision;

 private:
  void Note(const char* what, Collider& other) {
    NoticeLog().push_back(name() + ":" + what + ":" + other.name());
    if (OnNotice()) OnNotice()(*this, other);
  }
};

class PhysicsTest : public SceneFixture {
 protected:
  void SetUp() override {
    TypeRegistry::Register<NoticeRecorder>("NoticeRecorder");
    NoticeLog().clear();
    NoticeRecorder::OnNotice() = nullptr;
  }
  void TearDown() override { NoticeRecorder::OnNotice() = nullptr; }

  PhysicsWorld& world() { return PhysicsWorld::Get(); }

};

// A static floor whose top is at y = 0.
inline std::string Floor(const std::string& extra = "") {
  return R"({"name":"Floor")" + extra +
         R"(,"transform":{"position":[0,-0.5,0]},"components":[{"type":"BoxCollider","size":[40,1,40]}]})";
}

}  // namespace vigil::test
