#pragma once
// A navigation mesh baked ahead of time: the tile blobs of a BakedNavMesh with the key of the
// geometry and settings they were built from (NavGeometry::Hash). The build writes one for the
// game scene; at load the game takes it when its key matches the scene's geometry and builds the
// mesh itself otherwise. The blobs are Detour's own tile format, so a bake is read by the same
// kind of machine that wrote it (the build makes it where the game runs).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/nav/NavMeshBuilder.h"

namespace vigil {

class NavBakeFile {
 public:
  enum class Status { Loaded, Missing, Stale, Corrupt };

  // Writes `mesh` with `key` to `path` (folders made as needed); false + err when it cannot.
  static bool Write(const std::string& path, uint64_t key, const BakedNavMesh& mesh,
                    std::string& err);
  // The bake at `path` when it was made for `key` (Loaded); otherwise null and why: no file,
  // another key (the geometry or the settings changed since), or a damaged file (`err` says
  // where it went wrong).
  static std::shared_ptr<const BakedNavMesh> Read(const std::string& path, uint64_t key,
                                                  Status& status, std::string& err);
};

}  // namespace vigil
