#pragma once
// How a surface looks: named colour properties ("_Color" is the main colour, "_ReflectColor",
// "_EmissionColor" and any other name), a main texture with offset and scale, and two flags.
// Materials are shared by handle: renderers that were given the same material (the same file
// or the same inline definition in scene data) hold one Material, and writing it changes them
// all; Renderer::material() gives a renderer its own copy first.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace vigil {

class Texture;

class Material {
 public:
  explicit Material(std::string n = "Material") : name(std::move(n)) {}

  // Colour property by name. Absent: white for "_Color", clear black for any other.
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, const Color& c);
  bool HasColor(std::string_view property) const;
  const std::vector<std::pair<std::string, Color>>& colors() const { return _colors; }

  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }

  std::string name;
  std::shared_ptr<Texture> mainTexture;  // none: white
  Vec2 mainTextureOffset{0, 0};          // in texture repeats, added to the UV
  Vec2 mainTextureScale{1, 1};
  bool unlit = false;        // colour x texture (+ emission), no lights or fog shading
  bool transparent = false;  // alpha blended, drawn after opaque geometry, not batched

  // Reads {"name", "color" | "_Color", "_AnyName": colour, "mainTexture": path,
  // "mainTextureOffset": [u, v], "mainTextureScale": [u, v], "unlit", "transparent"}.
  static bool FromJson(const Json& j, Material& out, LoadContext* ctx, std::string& err);

 private:
  std::vector<std::pair<std::string, Color>> _colors;
};

using MaterialHandle = std::shared_ptr<Material>;

// Scene data: an inline definition (above) or an asset path "materials/brick.json" holding one.
// Equal definitions and equal paths give the same shared material.
template <>
struct FieldCodec<MaterialHandle> {
  static constexpr const char* kName = "material";
  static bool Read(const Json& j, MaterialHandle& v, LoadContext& ctx, std::string& err);
};

}  // namespace vigil
