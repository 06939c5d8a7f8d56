#pragma once
// A small mission world: a scratch assets folder holding the mission data files and the start
// marker template, an in-memory preference store, and a scene of one QuestManager with its
// missions. Each mission has a zone border object (inactive) and "Stage N" groups with a
// marker object inside each, so a test sees which group is on. Frames are 0.02 s.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/missions/QuestBase.h"
#include "game/missions/QuestManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "support/TestEngine.h"

namespace vigil::test {

// One stage record as the data file writes it.
inline std::string Stage(int quest, int id, const std::string& event, int count,
                         const std::string& dialog = "", const std::string& tip = "") {
  return R"({"QuestId":)" + std::to_string(quest) + R"(,"Id":)" + std::to_string(id) +
         R"(,"DialogText":")" + dialog + R"(","TipText":")" + tip + R"(","EventType":")" + event +
         R"(","EventsCount":)" + std::to_string(count) + "}";
}

inline std::string MissionFile(const std::string& name, const std::vector<std::string>& stages,
                               int gold = 100, int exp = 50) {
  std::string s = R"({"QuestName":")" + name + R"(","Reward":{"Gold":)" + std::to_string(gold) +
                  R"(,"Exp":)" + std::to_string(exp) + R"(},"Stages":[)";
  for (size_t i = 0; i < stages.size(); ++i) s += (i ? "," : "") + stages[i];
  return s + "]}";
}

class MissionTest : public ::testing::Test {
 protected:
  MissionTest()
      : _dir(std::filesystem::temp_directory_path() /
             ("vigil-missions-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir / "missions");
    std::filesystem::create_directories(_dir / "templates");
    std::filesystem::copy_file(std::filesystem::path(VIGIL_ASSETS_DIR) / "project.json",
                               _dir / "project.json");
    Write(
        "templates/marker.json",
        R"({"objects":[{"name":"StartMarker","components":[{"type":"SphereCollider","isTrigger":true,"radius":2},{"type":"QuestMarker"}]}]})");
    _store = PrefStore::OpenInMemory();
    Prefs::SetStore(_store.get());
    Log::ClearRing();
  }
  ~MissionTest() override {
    engine.reset();
    Prefs::SetStore(nullptr);
    std::filesystem::remove_all(_dir);
  }

  void Write(const std::string& rel, const std::string& text) { std::ofstream(_dir / rel) << text; }

  // Missions with `stageGroups` groups each; `dataFiles` are listed in _qData; `extra` objects
  // follow the manager (comma-led); `args`: what the scene load carries.
  void Load(int missions, int stageGroups, const std::vector<std::string>& dataFiles,
            const std::string& extra = "", SceneArgs args = {}) {
    std::string data;
    for (size_t i = 0; i < dataFiles.size(); ++i)
      data += std::string(i ? "," : "") + "\"" + dataFiles[i] + "\"";
    std::string children;
    for (int m = 0; m < missions; ++m) {
      const std::string name = "Mission" + std::to_string(m + 1);
      std::string groups;
      for (int g = 1; g <= stageGroups; ++g) {
        groups += std::string(g > 1 ? "," : "") + R"({"name":"Stage )" + std::to_string(g) +
                  R"(","active":false,"children":[{"name":"Thing"}]})";
      }
      children += std::string(m ? "," : "") + R"({"name":")" + name +
                  R"(","components":[{"type":"QuestBase","QuestId":)" + std::to_string(m) +
                  R"(,"_markerPosition":{"ref":"Quests/)" + name +
                  R"(/MarkerAt"},"_questZoneBorder":{"ref":"Zone)" + std::to_string(m + 1) +
                  R"("}}],"children":[{"name":"MarkerAt","transform":{"position":[)" +
                  std::to_string(10 * (m + 1)) + R"(,0,0]}}, )" + groups + "]}";
    }
    std::string zones;
    for (int m = 0; m < missions; ++m) {
      zones += R"(,{"name":"Zone)" + std::to_string(m + 1) +
               R"(","active":false,"components":[{"type":"QuestZoneBorder"}]})";
    }
    const std::string scene =
        R"({"objects":[{"name":"Quests","components":[{"type":"QuestManager","_qData":[)" + data +
        R"(],"QuestStartMarkerPref":{"template":"templates/marker.json"}}],"children":[)" +
        children + "]}" + zones + extra + "]}";
    engine.emplace(_dir.string());
    ASSERT_TRUE(engine->LoadSceneFromJson(scene, "test", -1, std::move(args))) << "bad fixture";
  }
  void Run(float seconds, float step = 0.02f) {
    const int frames = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < frames; ++i) engine->Frame(step);
  }
  // Active or not, by name.
  GameObject& Obj(const std::string& name) {
    GameObject* g = nullptr;
    for (auto& o : engine->objects()) g = g ? g : (o->name() == name ? o.get() : nullptr);
    EXPECT_NE(g, nullptr) << name;
    return *g;
  }
  QuestManager& Manager() { return *QuestManager::Instance; }
  QuestBase& Mission(int m) { return *Manager().quests().at(static_cast<size_t>(m)).get(); }
  // Whether the group "Stage n" of mission m (1-based both) is on.
  bool GroupOn(int m, int n) {
    return Mission(m - 1).gameObject().FindChild("Stage " + std::to_string(n))->activeSelf();
  }
  int Markers() {
    int n = 0;
    for (auto& o : engine->objects()) n += o->name() == "StartMarker" && o->activeInHierarchy();
    return n;
  }

  std::optional<TestEngine> engine;

 private:
  std::filesystem::path _dir;
  std::unique_ptr<PrefStore> _store;
};

}  // namespace vigil::test
