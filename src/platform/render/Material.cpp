/*
 * Builds materials from JSON and shares them between the fields that refer to them. The codec
 * turns a null, a path or an inline object into a handle: it forms a key, looks for a living
 * material under it, and otherwise parses a new one through Material::FromJson. Colours sit in a
 * small list searched by name, and the same setter serves the parser and code that changes a
 * material at run time.
 */
#include "platform/render/Material.h"

#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace vigil {

Color Material::GetColor(std::string_view property) const {
  for (auto& [k, c] : _colors) {
    if (k == property) return c;
  }
  return property == "_Color" ? Color::White() : Color(0, 0, 0, 0);
}

// Overwrites an existing entry in place, so each name occurs once and the lookups can stop at the
// first match.
void Material::SetColor(std::string_view property, const Color& c) {
  for (auto& [k, v] : _colors) {
    if (k == property) {
      v = c;
      return;
    }
  }
  _colors.emplace_back(std::string(property), c);
}

bool Material::HasColor(std::string_view property) const {
  for (auto& kv : _colors) {
    if (kv.first == property) return true;
  }
  return false;
}

namespace {

// A LoadContext for material files read outside a scene load: asset paths checked against the
// current engine's assets folder.
class AssetsOnlyContext : public LoadContext {
 public:
  GameObject* ResolveRef(const std::string&, std::string& err) override {
    err = "references are not allowed in a material";
    return nullptr;
  }
  GameObject* ResolveTemplate(const std::string&, std::string& err) override {
    err = "templates are not allowed in a material";
    return nullptr;
  }
  bool CheckAssetPath(const std::string& path, std::string& err) override {
    Engine* e = Engine::TryCurrent();
    // With no current engine there is no assets folder to check against, so the path passes.
    return e ? e->assets().Check(path, err) : true;
  }
};

bool ReadVec2(const Json& j, Vec2& out, std::string& err) {
  float f[2];
  if (!codec::Floats(j, f, 2, err)) return false;
  out = {f[0], f[1]};
  return true;
}

}  // namespace

// Keys are applied as they are met, so a failure leaves out partly filled; the codec below
// therefore parses into a fresh Material and drops it on error. Keys that are absent keep the
// values out came with.
bool Material::FromJson(const Json& j, Material& out, LoadContext* ctx, std::string& err) {
  AssetsOnlyContext local;
  LoadContext& c = ctx ? *ctx : local;
  if (!j.is_object()) {
    err = std::string("expected a material object, got ") + codec::KindOf(j);
    return false;
  }
  for (auto& [k, v] : j.items()) {
    std::string ferr;
    bool ok = true;
    if (k == "name") {
      // Any name starting with an underscore becomes a colour property. "color" is another
      // spelling of "_Color"; if both are given, the one met later wins.
      ok = FieldCodec<std::string>::Read(v, out.name, c, ferr);
    } else if (k == "color" || (!k.empty() && k[0] == '_')) {
      Color col;
      ok = FieldCodec<Color>::Read(v, col, c, ferr);
      if (ok) out.SetColor(k == "color" ? "_Color" : k, col);
    } else if (k == "mainTexture") {
      AssetPath p;
      ok = FieldCodec<AssetPath>::Read(v, p, c, ferr);
      // An empty path is valid and leaves the texture as it was.
      if (ok && !p.empty()) {
        out.mainTexture = Texture::Load(p.path, ferr);
        ok = out.mainTexture != nullptr;
      }
    } else if (k == "mainTextureOffset") {
      ok = ReadVec2(v, out.mainTextureOffset, ferr);
    } else if (k == "mainTextureScale") {
      ok = ReadVec2(v, out.mainTextureScale, ferr);
    } else if (k == "unlit") {
      ok = FieldCodec<bool>::Read(v, out.unlit, c, ferr);
    } else if (k == "transparent") {
      ok = FieldCodec<bool>::Read(v, out.transparent, c, ferr);
    } else {
      // An unknown key fails the whole material, so a misspelt one is reported and not silently
      // ignored.
      err = "material: unknown key " + Log::Quote(k, 60);
      return false;
    }
    if (!ok) {
      err = "material '" + k + "': " + ferr;
      return false;
    }
  }
  return true;
}

bool FieldCodec<MaterialHandle>::Read(const Json& j, MaterialHandle& v, LoadContext& ctx,
                                      std::string& err) {
  // Interned for the run, so renderers given the same definition share it (and batch together).
  static std::unordered_map<std::string, std::weak_ptr<Material>> interned;
  if (j.is_null()) {
    v.reset();
    return true;
  }
  std::string key;
  Json def;
  if (j.is_string()) {
    std::string path = j.get<std::string>();
    if (!ctx.CheckAssetPath(path, err)) return false;
    Engine* e = Engine::TryCurrent();
    std::string text;
    if (!e || !e->assets().ReadText(path, text, err)) {
      if (err.empty()) err = "cannot read material '" + path + "'";
      return false;
    }
    if (!ParseJsonText(text, path, def, err)) return false;
    // The key holds the path and not the text, so an edited file has no effect while a material
    // made from it is still in use. The prefixes keep file keys and inline keys apart.
    key = "file:" + (e ? e->assets().FullPath(path) : path);
  } else if (j.is_object()) {
    def = j;
    // Two inline definitions share a material when they serialise to the same text; any
    // difference, even just in the name, gives two.
    key = "inline:" + j.dump();
  } else {
    err = std::string("expected a material object or path, got ") + codec::KindOf(j);
    return false;
  }
  if (auto it = interned.find(key); it != interned.end()) {
    // The table holds weak pointers and keeps no material alive. Once the last user is gone the
    // lock fails, and the material is built again and replaces the expired entry.
    if (auto m = it->second.lock()) {
      v = m;
      return true;
    }
  }
  auto m = std::make_shared<Material>();
  if (!Material::FromJson(def, *m, &ctx, err)) {
    // The fault is in the material's own file: name it (the field that referred to it is named
    // by the caller around this message).
    if (j.is_string()) err = "in " + j.get<std::string>() + ": " + err;
    return false;
  }
  // Reached only after a full parse: a definition that fails is never shared, and v keeps its
  // earlier handle.
  interned[key] = m;
  v = m;
  return true;
}

}  // namespace vigil
