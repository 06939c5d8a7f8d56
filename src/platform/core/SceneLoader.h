#pragma once
// Reads the JSON scene/template format into a detached tree of objects. Nothing is woken or
// registered here; the engine adopts the tree only when the whole file loaded without error,
// so a bad file never half-loads a scene.
//
//   { "objects": [ { "name": "Hero", "id": "hero", "tag": "Player", "layer": 0 | "Road",
//       "active": true, "static": false,
//       "transform": { "position": [x,y,z], "rotation": [x,y,z] (degrees), "scale": [x,y,z] },
//       "components": [ { "type": "PlayerControl", "enabled": true, "WalkSpeed": 0.15,
//                         "_hookObject": { "ref": "HookGear" } } ],
//       "children": [ ... ] },
//     { "template": "templates/thug.json", "name": "Thug", "transform": {...},
//       "components": [ ... ],                        (added to the copy's root)
//       "patch": [ { "path": "Arm/Hand", "id": "fist", "components": [ ... ] } ] } ] }
//
// References: {"ref": "<id or path from a root>"}, {"template": "<assets path>"}, null.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace vigil {

class Engine;

struct LoadedTree {
  std::vector<std::unique_ptr<GameObject>> objects;  // depth first, file order
  std::vector<GameObject*> roots;
};

class SceneLoader {
 public:
  // `label` names the file in messages (e.g. "assets/scenes/game.json"). On error returns false
  // and sets `err` to "<label>: object '<path>': field '<Type>.<field>': <what>".
  static bool Parse(Engine& engine, const std::string& label, const std::string& text, bool asTemplate,
                    LoadedTree& out, std::string& err);

 private:
  class Impl;
};

}  // namespace vigil
