#include "game/interface/HudDump.h"

#include <string>

#include "game/interface/TimeStops.h"
#include "game/interface/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace vigil {

namespace {
// A label showing a whole number reads as that number, so scripts can compare it.
nlohmann::json Shown(const std::string& label) {
  // Nine digits at most, since 999999999 fits an int while ten digits may make stoi throw. Leading
  // zeros are lost: "007" becomes 7.
  if (label.empty() || label.size() > 9) return label;
  for (char c : label)
    if (c < '0' || c > '9') return label;
  return std::stoi(label);
}
}  // namespace

std::string LatinLabels(const Engine& engine) {
  std::string names;
  for (Text* t : engine.FindObjectsOfType<Text>()) {
    // What is drawn: rich-text tags (<color=...>) are not.
    bool latin = false, inTag = false;
    for (char c : t->text()) {
      // With rich text off, tags are drawn and their letters count. With it on, a '<' never closed
      // hides the rest of the text.
      if (t->richText && c == '<') inTag = true;
      if (!inTag) latin |= (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      if (c == '>') inTag = false;
    }
    // The object's name is listed, not its text.
    if (latin) names += (names.empty() ? "" : " ") + t->gameObject().name();
  }
  return names;
}

nlohmann::json HudDump(const Engine& engine) {
  UIManager* hud = UIManager::Instance;
  // The menu scene has no HUD, but its labels (and an advert's over it) are read all the same.
  if (!hud) return {{"latinLabels", LatinLabels(engine)}};
  const UIManager::Shown s = hud->WhatIsShown();
  return {{"state", UIManager::StateName(hud->state())},
          {"timeStops", TimeStops::Describe()},
          {"latinLabels", LatinLabels(engine)},
          {"hud",
           {{"health", s.health},
            {"armor", s.armor},
            {"exp", s.exp},
            {"expText", s.expText},
            {"level", Shown(s.level)},
            {"money", Shown(s.money)},
            {"status", s.status},
            {"portrait", s.portrait},
            {"tipHint", s.tipHint},
            {"lighters", s.lighters}}}};
}

}  // namespace vigil
