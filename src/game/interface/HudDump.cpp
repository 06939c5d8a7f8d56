#include "game/interface/HudDump.h"

#include "game/interface/UIManager.h"

namespace vigil {

nlohmann::json HudDump() {
  UIManager* hud = UIManager::Instance;
  if (!hud) return nlohmann::json::object();
  const UIManager::Shown s = hud->WhatIsShown();
  return {{"state", UIManager::StateName(hud->state())},
          {"hud",
           {{"health", s.health},
            {"armor", s.armor},
            {"exp", s.exp},
            {"expText", s.expText},
            {"level", s.level},
            {"money", s.money},
            {"status", s.status},
            {"portrait", s.portrait}}}};
}

}  // namespace vigil
