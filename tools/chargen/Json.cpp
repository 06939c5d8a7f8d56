/*
 * Builds scene objects, their components and children, and inline materials as JSON. Object leaves
 * out default transform values, and the Add functions grow the tree in place.
 */
#include "Json.h"

namespace chargen {

Json Object(const std::string& name, V3 position, V3 rotation, V3 scale) {
  Json o;
  o["name"] = name;
  Json t = Json::object();
  if (position.x != 0 || position.y != 0 || position.z != 0) t["position"] = Arr(position);
  if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0) t["rotation"] = Arr(rotation);
  if (scale.x != 1 || scale.y != 1 || scale.z != 1) t["scale"] = Arr(scale);
  if (!t.empty()) o["transform"] = t;
  return o;
}

Json& AddComponent(Json& obj, const std::string& type, Json fields) {
  Json c;
  c["type"] = type;
  for (auto& [k, v] : fields.items()) c[k] = v;
  // Indexing a missing key makes a null, which push_back turns into an array. A later append may
  // move the elements, so use the returned reference before adding another.
  obj["components"].push_back(std::move(c));
  return obj["components"].back();
}

Json& AddChild(Json& obj, Json child) {
  obj["children"].push_back(std::move(child));
  return obj["children"].back();
}

Json Material(const std::string& name, Rgb color, bool unlit, bool transparent) {
  Json m;
  m["name"] = name;
  m["color"] = Arr(color);
  if (unlit) m["unlit"] = true;
  if (transparent) m["transparent"] = true;
  return m;
}

}  // namespace chargen
