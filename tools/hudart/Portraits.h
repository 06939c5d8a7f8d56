#pragma once
// Portraits for the HUD rendered from the generated character models: each head and shoulders
// drawn through SDL's offscreen driver (Mesa's software GLES) under a night light, square.
#include <string>

namespace hudart {

// Writes <outDir>/<name>.png for the good and evil hero and every opponent. `assets` is the
// authored assets folder, `generated` the build's generated one (gen/characters inside).
// False with `err` when no offscreen context opens or a model does not load.
bool RenderPortraits(const std::string& assets, const std::string& generated,
                     const std::string& outDir, int size, std::string& err);

}  // namespace hudart
