#pragma once
// A picture shown by an image: a texture under assets/ (PNG or JPEG), read once and shared.
// Scene data names it by its assets-relative path; null for none.
#include <memory>

#include "platform/core/Reflect.h"
#include "platform/render/Texture.h"

namespace vigil {

using Sprite = std::shared_ptr<Texture>;

template <>
struct FieldCodec<Sprite> {
  static constexpr const char* kName = "sprite";
  static bool Read(const Json& j, Sprite& v, LoadContext& ctx, std::string& err) {
    AssetPath p;
    if (!FieldCodec<AssetPath>::Read(j, p, ctx, err)) return false;
    if (p.empty()) {
      v.reset();
      return true;
    }
    v = Texture::Load(p.path, err);
    return v != nullptr;
  }
};

}  // namespace vigil
