/*
 * Builds a tree of game objects from the JSON text of a scene or template. Parse hands an empty
 * tree to Impl, whose Run parses the text, builds the objects depth first and only then reads the
 * component fields, so a reference may point to an object further down the text. Impl is also the
 * LoadContext that the field readers call back to resolve references, templates and asset paths.
 * The first fault ends the load with one message, and the caller's tree changes only on success.
 */
#include "platform/core/SceneLoader.h"

#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace vigil {

namespace {
const char* kDefaultName = "GameObject";

// Falls back to the same default name as Build, so both kinds of message name an object alike.
// `obj` may be null, as when the parser stopped before the object was stored.
std::string NameOf(const Json* obj) {
  if (obj && obj->is_object()) {
    auto it = obj->find("name");
    if (it != obj->end() && it->is_string()) return it->get<std::string>();
  }
  return kDefaultName;
}

// Null for anything that is not there, so that Item and Member can be chained over a half-read
// document without a check at each step.
const Json* Item(const Json* list, const JsonStep& step) {
  if (!list || !list->is_array() || !step.isIndex || step.index >= list->size()) return nullptr;
  return &(*list)[step.index];
}

const Json* Member(const Json* obj, const char* key) {
  if (!obj || !obj->is_object()) return nullptr;
  auto it = obj->find(key);
  return it == obj->end() ? nullptr : &*it;
}

// Names a fault found while parsing the way the loader names its own: the object path from
// the part of the file read so far, then the component field. Empty when the fault is not
// inside an object of the file.
std::string DescribeScenePath(const Json& doc, const std::vector<JsonStep>& path) {
  // The shortest path that lies in an object is "objects" and an index.
  if (path.size() < 2 || path[0].isIndex || path[0].key != "objects" || !path[1].isIndex) return "";
  const Json* obj = Item(Member(&doc, "objects"), path[1]);
  std::string objectPath = NameOf(obj);
  size_t s = 2;
  // Each "children" and index pair goes one object deeper. For objects, 0, children, 2,
  // components, 1, Speed the loop runs once and leaves s = 4 at "components"; the component is
  // then step 5 and the field name starts at step 6.
  while (s + 1 < path.size() && !path[s].isIndex && path[s].key == "children" && path[s + 1].isIndex) {
    obj = Item(Member(obj, "children"), path[s + 1]);
    objectPath += '/';
    objectPath += NameOf(obj);
    s += 2;
  }
  std::string where = "object '" + objectPath + "': ";
  if (s >= path.size()) return where;
  if (!path[s].isIndex && path[s].key == "components" && s + 2 < path.size() && path[s + 1].isIndex) {
    const Json* type = Member(Item(Member(obj, "components"), path[s + 1]), "type");
    // The type is unknown when the fault comes before the component's "type" has been read.
    std::string typeName = type && type->is_string() ? type->get<std::string>() : "?";
    return where + "field '" + typeName + "." + JsonPathString(path, s + 2) + "': ";
  }
  return where + "field '" + JsonPathString(path, s) + "': ";
}
}  // namespace

// The state of one load. The maps and lists below fill up during Run and are not reset, so each
// instance runs once.
class SceneLoader::Impl final : public LoadContext {
 public:
  Impl(Engine& e, std::string label, LoadedTree& out) : _engine(e), _label(std::move(label)), _out(out) {}

  bool Run(const std::string& text, bool asTemplate, std::string& err);

  GameObject* ResolveRef(const std::string& key, std::string& err) override {
    // Ids win over paths: a key equal to an id does not reach an object whose path reads the same.
    if (auto it = _ids.find(key); it != _ids.end()) return it->second;
    std::string_view path(key);
    size_t slash = path.find('/');
    // Without a slash, find gives npos and substr returns the whole key. "A/B/C" splits into root
    // "A" and child path "B/C".
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* r : _out.roots) {
      if (r->name() != rootName) continue;
      if (slash == std::string_view::npos) return r;
      // A root of the right name that lacks the child does not end the search; a later root of the
      // same name is still tried.
      if (GameObject* g = r->FindChild(path.substr(slash + 1))) return g;
    }
    err = "dangling reference " + Log::Quote(key);
    return nullptr;
  }

  GameObject* ResolveTemplate(const std::string& path, std::string& err) override {
    return _engine.LoadTemplate(path, &err);
  }

  bool CheckAssetPath(const std::string& path, std::string& err) override {
    return _engine.assets().Check(path, err);
  }

 private:
  // A component whose fields are still to be read. Neither pointer owns: the component belongs to
  // its object, and `json` points into Run's document, which must stay alive and unchanged until
  // the second pass is over.
  struct Pending {
    Component* component;
    const Json* json;
  };

  // Returns false so that a bool method can fail in one statement. Build, which returns a pointer,
  // calls it and then returns nullptr.
  bool Fail(const std::string& where, const std::string& msg) {
    _err = _label + ": " + where + msg;
    return false;
  }
  // Uses the object's real path, so it gives the full place only once the parent is set.
  static std::string At(const GameObject* go) { return "object '" + go->Path() + "': "; }

  GameObject* Build(const Json& j, GameObject* parent, const std::string& parentPath);
  bool AddComponents(const Json& comps, GameObject* go);
  bool Patch(const Json& list, GameObject* root);
  bool ReadTransform(const Json& j, GameObject* go);
  bool ReadCommon(const Json& j, GameObject* go);
  // Siblings given the same name: a path reaches only the first of them (said once each).
  void WarnSameNames(const Json& list, const std::string& prefix) const;

  Engine& _engine;
  std::string _label;
  LoadedTree& _out;
  // Ids written in this text, patches included. They share one namespace across the whole tree,
  // whatever the depth.
  std::unordered_map<std::string, GameObject*> _ids;
  std::vector<Pending> _pending;
  std::string _err;
};

void SceneLoader::Impl::WarnSameNames(const Json& list, const std::string& prefix) const {
  if (!list.is_array() || list.size() < 2) return;
  std::unordered_map<std::string, int> seen;
  for (const Json& o : list) {
    const Json* name = Member(&o, "name");
    // This also passes over a template copy that gives no "name" of its own here.
    if (!name || !name->is_string()) continue;  // unnamed objects are not reached by path
    // Equal to 2, not at least 2, so a name used five times is reported once.
    if (++seen[name->get<std::string>()] == 2) {
      Log::Warning(_label + ": object " + Log::Quote(prefix + name->get<std::string>(), 120) +
                   ": more than one object of this name under the same parent; a path reaches only "
                   "the first");
    }
  }
}

bool SceneLoader::Impl::ReadTransform(const Json& j, GameObject* go) {
  if (!j.is_object()) return Fail(At(go), "'transform' must be an object");
  Transform& t = go->transform();
  // Only the keys present are applied, so a template copy that gives just "position" keeps its own
  // rotation and scale.
  for (auto& [k, v] : j.items()) {
    float f[3];
    std::string err;
    if (k != "position" && k != "rotation" && k != "scale") {
      return Fail(At(go), "transform: unknown field " + Log::Quote(k));
    }
    if (!codec::Floats(v, f, 3, err)) return Fail(At(go), "transform." + k + ": " + err);
    Vec3 vec(f[0], f[1], f[2]);
    if (k == "position") t.SetLocalPosition(vec);
    if (k == "rotation") t.SetLocalRotation(math::Euler(vec));
    if (k == "scale") t.SetLocalScale(vec);
  }
  return true;
}

// Applies the settings that objects and patch entries share. Absent keys leave the object as it
// is, which lets a template copy keep what it was cloned with. The name comes first so that later
// messages carry it.
bool SceneLoader::Impl::ReadCommon(const Json& j, GameObject* go) {
  if (j.contains("name")) {
    if (!j["name"].is_string()) return Fail(At(go), "'name' must be a string");
    go->SetName(j["name"].get<std::string>());
  }
  if (j.contains("id")) {
    if (!j["id"].is_string()) return Fail(At(go), "'id' must be a string");
    std::string id = j["id"].get<std::string>();
    // emplace keeps the first object when the id is taken, and the load fails rather than let a
    // reference depend on order.
    if (!_ids.emplace(id, go).second) return Fail(At(go), "duplicate id " + Log::Quote(id));
  }
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) return Fail(At(go), "'tag' must be a string");
    std::string tag = j["tag"].get<std::string>();
    if (!_engine.project().HasTag(tag)) return Fail(At(go), "unknown tag " + Log::Quote(tag));
    go->SetTag(tag);
  }
  if (j.contains("layer")) {
    const Json& l = j["layer"];
    // Read wide: a narrowing read would turn 2^32 into layer 0.
    if (l.is_number_integer() && l.get<int64_t>() >= 0 && l.get<int64_t>() <= 31) {
      go->SetLayer(static_cast<int>(l.get<int64_t>()));
    } else if (l.is_string() && _engine.project().LayerIndex(l.get<std::string>()) >= 0) {
      go->SetLayer(_engine.project().LayerIndex(l.get<std::string>()));
    } else {
      return Fail(At(go), "'layer' must be 0..31 or a layer name of the project");
    }
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) return Fail(At(go), "'active' must be a boolean");
    // Written straight to the flag, so no setter runs while the tree is half built.
    go->_activeSelf = j["active"].get<bool>();
  }
  if (j.contains("static")) {
    if (!j["static"].is_boolean()) return Fail(At(go), "'static' must be a boolean");
    go->SetStatic(j["static"].get<bool>());
  }
  if (j.contains("transform") && !ReadTransform(j["transform"], go)) return false;
  return true;
}

bool SceneLoader::Impl::AddComponents(const Json& comps, GameObject* go) {
  if (!comps.is_array()) return Fail(At(go), "'components' must be a list");
  for (const Json& cj : comps) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      return Fail(At(go), "each component needs a \"type\" string");
    }
    std::string type = cj["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Find(type);
    // A type can be registered and still have no `create`, as abstract classes do; it cannot be
    // named in a scene.
    if (!info || !info->create) return Fail(At(go), "unknown component type " + Log::Quote(type));
    auto c = info->create();
    // Run looks up the field list through the component's type, so this must be set before the
    // second pass.
    c->_type = info;
    if (cj.contains("enabled")) {
      if (!cj["enabled"].is_boolean()) return Fail(At(go), "field '" + type + ".enabled': expected a boolean");
      c->_enabled = cj["enabled"].get<bool>();
    }
    // Queued before the move below, after which c is null. The fields wait because a reference in
    // them may name an object that Build has not reached yet.
    _pending.push_back({c.get(), &cj});
    go->AddComponent(std::move(c));
  }
  return true;
}

// A template copy's descendants, named by path, take extra components and overrides:
//   "patch": [ { "path": "Wings", "id": "wings", "active": true, "components": [ ... ] } ]
bool SceneLoader::Impl::Patch(const Json& list, GameObject* root) {
  if (!list.is_array()) return Fail(At(root), "'patch' must be a list");
  for (const Json& pj : list) {
    if (!pj.is_object() || !pj.contains("path") || !pj["path"].is_string()) {
      return Fail(At(root), "each patch needs a \"path\" string");
    }
    // A narrower set than Build accepts: "name", "static" and "transform" would pass through
    // ReadCommon, so they have to be refused here.
    for (auto& [k, v] : pj.items()) {
      if (k != "path" && k != "id" && k != "active" && k != "tag" && k != "layer" && k != "components") {
        return Fail(At(root), "patch: unknown field " + Log::Quote(k));
      }
    }
    std::string path = pj["path"].get<std::string>();
    // The path starts below the copy's root and leaves out the root's own name.
    GameObject* target = root->FindChild(path);
    if (!target) return Fail(At(root), "patch: no child " + Log::Quote(path) + " in the template");
    if (!ReadCommon(pj, target)) return false;
    // These are new components added to the target; a patch does not edit the fields of components
    // that came with the copy.
    if (pj.contains("components") && !AddComponents(pj["components"], target)) return false;
  }
  return true;
}

// `parentPath` is the parent's object path (empty for a root), passed down so that building a
// deep tree does not walk up to the root for every object.
GameObject* SceneLoader::Impl::Build(const Json& j, GameObject* parent, const std::string& parentPath) {
  static const char* kKeys[] = {"name", "id", "tag", "layer", "active", "static",
                                "transform", "components", "children", "template", "patch"};
  if (!j.is_object()) {
    Fail(parent ? At(parent) : std::string(), "an object must be a JSON object");
    return nullptr;
  }
  // A name of the wrong kind gets the default here, just for the messages below; ReadCommon then
  // refuses it.
  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : kDefaultName;
  std::string here = (parent ? parentPath + "/" : std::string()) + name;
  for (auto& [k, v] : j.items()) {
    bool known = false;
    // Unknown keys stop the load, so a misspelt "childern" is reported instead of silently
    // dropping a subtree.
    for (const char* key : kKeys) known = known || k == key;
    if (!known) {
      Fail("object '" + here + "': ", "unknown field " + Log::Quote(k));
      return nullptr;
    }
  }

  GameObject* go = nullptr;
  if (j.contains("template")) {
    if (!j["template"].is_string()) {
      Fail("object '" + here + "': ", "'template' must be an assets path");
      return nullptr;
    }
    std::string err;
    GameObject* tpl = _engine.LoadTemplate(j["template"].get<std::string>(), &err);
    if (!tpl) {
      Fail("object '" + here + "': ", err);
      return nullptr;
    }
    size_t first = _out.objects.size();
    go = _engine.CloneInto(*tpl, _out.objects);
    (void)first;
  } else {
    // `objects` owns every object through a unique_ptr, so the raw pointers in `roots`, `_ids` and
    // the recursion hold when the vector grows.
    _out.objects.push_back(std::make_unique<GameObject>(name));
    go = _out.objects.back().get();
  }
  // The parent is set before ReadCommon so that the messages from At show the full path.
  if (parent) {
    go->transform().SetParent(&parent->transform(), false);
  } else {
    _out.roots.push_back(go);
  }
  if (!ReadCommon(j, go)) return nullptr;

  if (j.contains("components") && !AddComponents(j["components"], go)) return nullptr;
  if (j.contains("patch")) {
    if (!j.contains("template")) {
      Fail(At(go), "'patch' is for template copies only");
      return nullptr;
    }
    // Runs before "children" is built, so a patch path can reach only what came with the template,
    // not children added by this object.
    if (!Patch(j["patch"], go)) return nullptr;
  }
  if (j.contains("children")) {
    const Json& ch = j["children"];
    if (!ch.is_array()) {
      Fail(At(go), "'children' must be a list");
      return nullptr;
    }
    // Takes the object's actual name instead of `here`: a template copy without a "name" key need
    // not be called by the default that `here` assumed.
    std::string path = (parent ? parentPath + "/" : std::string()) + go->name();
    WarnSameNames(ch, path + "/");
    for (const Json& cj : ch) {
      // The innermost failure has already set the message; the outer levels only pass the null up.
      if (!Build(cj, go, path)) return nullptr;
    }
  }
  return go;
}


bool SceneLoader::Impl::Run(const std::string& text, bool asTemplate, std::string& err) {
  Json doc;
  JsonError je;
  std::vector<JsonError> duplicates;
  if (!ParseJson(text, doc, je, &duplicates)) {
    // After a parse error `doc` holds what was read up to the fault, enough to name the object. A
    // fault outside any object gets the plain format.
    std::string where = DescribeScenePath(doc, je.path);
    if (where.empty()) {
      err = FormatJsonError(_label, je);
    } else {
      err = _label + ":" + std::to_string(je.line) + ":" + std::to_string(je.col) + ": " + where + je.what;
    }
    return false;
  }
  // Repeated keys are only warned about; the load goes on.
  for (const JsonError& d : duplicates) {
    std::string where = DescribeScenePath(doc, d.path);
    Log::Warning(where.empty() ? FormatJsonError(_label, d)
                               : _label + ":" + std::to_string(d.line) + ":" +
                                     std::to_string(d.col) + ": " + where + d.what);
  }
  // A lambda, so each check can leave with Fail and the message is copied to `err` in one place.
  bool ok = [&] {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
      return Fail("", "expected an object with an \"objects\" list");
    }
    for (auto& [k, v] : doc.items()) {
      if (k != "objects") return Fail("", "unknown top-level field " + Log::Quote(k));
    }
    if (asTemplate && doc["objects"].size() != 1) return Fail("", "a template holds exactly one root object");
    WarnSameNames(doc["objects"], "");
    for (const Json& oj : doc["objects"]) {
      if (!Build(oj, nullptr, std::string())) return false;
    }
    // The second pass, once every object, id and root exists. A bad value ends as, for example,
    // "label: object 'A/B': field 'T.x': expected a number, got a string", each layer having added
    // its part.
    for (const Pending& p : _pending) {
      GameObject* go = &p.component->gameObject();
      const TypeInfo& t = p.component->type();
      for (auto& [k, v] : p.json->items()) {
        // AddComponents has used these two keys, so a reflected field with either name cannot be
        // set from a file.
        if (k == "type" || k == "enabled") continue;
        const FieldInfo* f = t.FindField(k);
        if (!f) return Fail(At(go), "field '" + t.name + "." + k + "': unknown field");
        std::string ferr;
        if (!f->read(*p.component, v, *this, ferr)) return Fail(At(go), "field '" + t.name + "." + k + "': " + ferr);
      }
    }
    return true;
  }();
  if (!ok) {
    err = _err;
    return false;
  }
  if (asTemplate) {
    // Marks the whole tree, not just its root, and only after the load has succeeded.
    for (auto& o : _out.objects) o->_template = true;
  }
  return true;
}

bool SceneLoader::Parse(Engine& engine, const std::string& label, const std::string& text, bool asTemplate,
                        LoadedTree& out, std::string& err) {
  // Built aside so that a failed load leaves `out` untouched. It must be declared before the
  // loader, which keeps a reference to it.
  LoadedTree tree;
  Impl loader(engine, label, tree);
  if (!loader.Run(text, asTemplate, err)) {
    // Parented objects go in reverse so children never outlive the parent they point at.
    while (!tree.objects.empty()) tree.objects.pop_back();
    return false;
  }
  // Moving the lists does not move the objects, so the pointers in `roots` and between parents and
  // children stay valid.
  out = std::move(tree);
  return true;
}

}  // namespace vigil
