#pragma once
// Draws the interface with GLES 3.0: textured, coloured triangles batched until the texture or
// the matrix changes. Positions are in a target space mapped by the current matrix (screen
// pixels with an orthographic matrix, or world units with the camera's view-projection).
// Texture coordinates are given as sampled: t = 0 is the first (top) row of a picture.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/FontCache.h"
#include "platform/ui/RichText.h"

namespace vigil {

class RenderSystem;

class UiPainter {
 public:
  struct Vertex {
    float x, y, z, u, v, r, g, b, a;
  };

  UiPainter() = default;
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // Starts a pass (blending on, depth test as asked). False when the program cannot be built.
  // A pass is drawn at End from one vertex buffer, sent again only when its vertices changed
  // since the last pass of the same `slot` (0 the interface, 1 the debug overlay).
  bool Begin(const Mat4& matrix, bool depthTest, RenderSystem* counter, int slot = 0);
  void SetMatrix(const Mat4& matrix, bool depthTest);
  void End();
  // Deferred: End keeps each pass until Submit draws them (the renderer first asks whether
  // the frame changed at all: PendingHash).
  void SetDeferred(bool on);
  // Whether any of the pending (deferred) passes tests depth (world-space interface).
  bool PendingDepthTest() const;
  uint64_t PendingHash(uint64_t seed) const;
  void Submit();
  // Three vertices a triangle.
  void Triangles(unsigned texture, const std::vector<Vertex>& v);
  // A rectangle given by its four corners in target space (bottom-left, bottom-right,
  // top-right, top-left) and its texture corners as sampled (u0, v0 at the top-left).
  void Quad(unsigned texture, const Vec3 corners[4], const Vec4& uvRect, const Color& c);

  // A label in the rectangle `rect` (x, y, w, h, y up) of a space mapped to the target by
  // `localToTarget`; `pixelsPerUnit` converts the rectangle to raster pixels.
  struct LabelStyle {
    int fontPixels = 16;
    bool bold = false;
    bool wrap = true;
    int hAlign = 0, vAlign = 0;
    float lineSpacing = 1;
  };
  void Label(const std::vector<RichChar>& chars, const Vec4& rect, const Mat4& localToTarget,
             float pixelsPerUnit, const LabelStyle& style);

  FontCache& fonts() { return _fonts; }
  size_t ReleaseRebuildable() { return _fonts.Release(); }
  void ForgetGl();

 private:
  void Flush();
  void Execute();        // draws the pass held in _verts/_batches/_matrices
  bool EnsureProgram();  // built again for a new context or when fragment counting switches
  FontCache _fonts;
  struct Batch {
    unsigned texture;
    uint32_t first, count;  // vertices
    int matrix;             // into _matrices
    bool depthTest;
  };
  struct Slot {
    unsigned vao = 0, vbo = 0;
    std::vector<uint8_t> sent;  // what the buffer holds
  };
  static constexpr int kSlots = 2;
  struct Pass {
    std::vector<Vertex> verts;
    std::vector<Batch> batches;
    std::vector<Mat4> matrices;
    int slot;
    RenderSystem* counter;
  };
  std::vector<Pass> _pending;
  bool _deferred = false;
  std::vector<Vertex> _verts;
  std::vector<Batch> _batches;
  std::vector<Mat4> _matrices;
  bool _depthTest = false;
  unsigned _texture = 0;
  RenderSystem* _counter = nullptr;
  unsigned _program = 0;
  Slot _slots[kSlots];
  int _slot = 0;
  Mat4 _uploadedMatrix{1};
  bool _matrixSet = false;
  int _uMatrix = -1, _uTex = -1;
  uint64_t _epoch = 0, _programEpoch = 0;
  bool _failed = false;
};

}  // namespace vigil
