#pragma once
// What a person sees on the screen in one frame, and nothing more: the widgets drawn (where,
// and whether a tap there reaches them), the labels' texts, how full the bars are, the icons
// on the minimap, and the people in view (where on the screen, and whether one is throwing a
// punch, which shows as the arm drawing back and swinging).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace vigil {
class UiSystem;
}

namespace vigil::play {

struct Widget {
  Vec2 center{0};          // screen pixels, origin bottom-left
  Vec2 size{0};            // screen pixels
  bool reachable = false;  // a press on its centre lands on it
  float rotation = 0;      // degrees about the screen's axis (map icons)
};

struct Person {
  Vec2 pixel{0};          // where the body's middle is drawn
  float depth = 0;        // metres in front of the camera
  bool hostile = false;   // drawn as a thug or guard (a red icon on the map, fight stance)
  bool punching = false;  // its punch is under way
  bool down = false;      // lying dead
};

struct Screen {
  int width = 0, height = 0;
  std::map<std::string, Widget> widgets;        // by object name, the topmost of a name
  std::map<std::string, std::string> texts;     // label object name -> text
  std::map<std::string, float> fills;           // filled images: name -> 0..1
  std::vector<Widget> thugIcons, missionIcons;  // minimap icons
  std::optional<Widget> heroIcon;
  std::vector<Person> people;  // in view, nearest first

  bool Shows(const std::string& name) const { return widgets.count(name) > 0; }
  bool CanTap(const std::string& name) const {
    auto it = widgets.find(name);
    return it != widgets.end() && it->second.reachable;
  }
  std::string Text(const std::string& name) const {
    auto it = texts.find(name);
    return it == texts.end() ? std::string() : it->second;
  }
  float Fill(const std::string& name, float otherwise = -1) const {
    auto it = fills.find(name);
    return it == fills.end() ? otherwise : it->second;
  }
};

// Looks at the screen as the UI lays it out now.
Screen LookAtScreen(UiSystem& ui);

}  // namespace vigil::play
