#pragma once
// Draws the opaque mesh renderers below its object (the parts of a character, the pieces of a
// car) merged into a few draw calls. Parts whose materials differ only in their main colour
// share one mesh per level of detail; each vertex carries the index of its bone (the transform
// its part hangs from) and of its part, and every frame the renderer uploads the bones' world
// matrices as a palette and the parts' current colours (and whether each is lit). So a character
// costs one call per kind of material (untextured, each texture), however many parts it has.
//
// The parts keep their own MeshRenderer and stay the truth: a part switched off (its object
// inactive, the renderer disabled) disappears from the merged draw at once; a colour written to
// its material shows at once; a part given another mesh or material array, or moved against its
// bone, is merged again (the draw of that frame already uses the new merge). Parts with a
// transparent material, parts of static objects and parts beyond kMaxBones / kMaxParts are left
// out and drawn on their own, as is everything when this component is disabled.
//
// Level of detail: beyond lodDistances[i] (world units from the camera to the bounds' centre)
// level i + 1 is drawn: spheres, capsules and cylinders with fewer facets, and at the last level
// without the tiny parts (eyes, nose, buttons) that would be under a pixel anyway.
// Bones are expected to keep a uniform scale (normals are turned by the bone's rotation only).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MeshData.h"
#include "platform/core/Object.h"
#include "platform/render/Renderer.h"

namespace vigil {

class MeshRenderer;
class Transform;

// A merged mesh: per vertex, (bone index, part slot) beside the usual attributes.
struct SkinnedMesh : MeshData {
  std::vector<Vec2> skin;
};
using SkinnedMeshHandle = std::shared_ptr<const SkinnedMesh>;

class MergedRenderer : public Renderer {
 public:
  static constexpr int kMaxBones = 32;  // per merged renderer
  static constexpr int kMaxParts = 48;  // per draw call (its own colour slots)
  static constexpr int kLevels = 3;

  // Scene data: camera distances where levels 1 and 2 start (ascending).
  std::vector<float> lodDistances{14, 32};

  Bounds bounds() const override;
  // The level of detail drawn for a camera at `cameraPos`.
  int LevelFor(const Vec3& cameraPos) const;
  int LevelAt(float distance) const;
  // The level drawn in the last frame (-1 before the first).
  int lastLevel() const { return _lastLevel; }
  // How many parts are merged (after the first draw).
  size_t mergedPartCount() const { return _parts.size(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void Reflect(ClassBuilder& b);

 private:
  friend class RenderSystem;
  struct Part {
    Ref<Renderer> renderer;
    uint32_t subMesh = 0;
    int bone = 0;
    // What the merge was made from; a change makes it merge again.
    MeshHandle mesh;
    uint32_t meshStamp = 0, materialStamp = 0;
    Vec3 localPosition{0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1};
    Mat4 toBone{1};     // the part's mesh space to its bone's space
    float size = 0;     // largest extent in bone space
    int group = 0;
  };
  struct Group {
    // What the parts' materials share (what a draw call cannot vary).
    MaterialHandle look;
    std::vector<size_t> parts;   // into _parts; the position is the part's colour slot
    SkinnedMeshHandle levels[kLevels];  // built on first use
  };

  // Makes the merge from the renderers below (releasing the previous one). False when nothing
  // qualifies.
  bool Build();
  void Release();
  // False when a part changed in a way the merge cannot follow (then Build again).
  bool StillValid() const;
  const SkinnedMeshHandle& Level(Group& g, int level);
  // The colour of every part slot of `g` into `out` (kMaxParts), alpha 1 for a lit part and 2
  // for an unlit one; a part switched off gets alpha -1 (the shader drops it). Marks the parts shown as visible. Returns the slot count.
  size_t PartColors(const Group& g, Vec4* out) const;

  std::vector<Ref<Transform>> _bones;
  std::vector<float> _boneRadius;  // in bone space: the farthest vertex of its parts
  std::vector<Part> _parts;
  std::vector<Group> _groups;
  bool _built = false;
  int _lastLevel = -1;
};

}  // namespace vigil
