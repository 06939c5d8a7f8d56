#pragma once
// The renderer: draws the scene through the current camera into the GL context that the window
// made current, then the interface (UiSystem::Draw). Runs in the engine's Render step, after
// LateUpdate. Added to the engine by Window::Create; never present when headless.
//
// Per frame: sky clear; static batches and dynamic mesh renderers inside the view (frustum
// culled by world bounds); lines; transparent renderers back to front; the interface; the debug
// overlay (F3 toggles it). Lighting: ambient, the first directional light (moon) and the
// kMaxPointLights point lights nearest the camera; exponential fog; "_EmissionColor" adds light.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshCache.h"
#include "platform/render/StaticBatcher.h"

namespace vigil {

class Renderer;
class MeshRenderer;
class MergedRenderer;
class LineRenderer;
class Camera;
class Material;

class RenderSystem : public EngineSystem {
 public:
  static constexpr int kMaxPointLights = 8;

  struct Stats {
    int drawCalls = 0;  // everything, interface included
    int triangles = 0;
    int renderersDrawn = 0;
    int renderersCulled = 0;
    int batchesDrawn = 0;
    int uiDrawCalls = 0;
    // Draw calls by kind (they add up to drawCalls).
    enum Kind { kBatch, kMesh, kMerged, kLine, kTransparent, kDebug, kInterface, kKinds };
    int callsByKind[kKinds] = {};
    static const char* KindName(int kind);
    float frameMs = 0;  // real time between the last two frames
  };

  // Needs the window's GL context current. `width`/`height`: drawable size in pixels.
  RenderSystem(Engine& engine, int width, int height);
  ~RenderSystem() override;

  void Render() override;
  void SceneLoaded() override { _batchesDirty = true; }
  void SceneUnloading() override { _batcher.Clear(); }

  // Drawable size in pixels (the window calls this on resize).
  void SetScreenSize(int width, int height);
  int screenWidth() const { return _width; }
  int screenHeight() const { return _height; }

  // The last frame as RGBA rows from the top; when the back buffer no longer holds a frame
  // (after Present) the frame is drawn again first. False when there is nothing to read.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  // ReadPixels into a PNG file; false (logged) when it cannot be written.
  bool Screenshot(const std::string& pngPath);
  void FramePresented() { _backBufferValid = false; }

  // The GL context was lost (or is about to be replaced): forget every GPU object; they are
  // made again in the next frame under the new context.
  void ContextLost();

  const Stats& stats() const { return _stats; }
  // Off: Render does nothing (benches fast-forward a scene without paying for pictures; a
  // headless run with fingers draws only the pictures it writes); ReadPixels still draws.
  void SetDrawing(bool on) { _drawing = on; }
  void SetStaticBatching(bool on);
  bool staticBatching() const { return _batching; }
  // Off: small dynamic meshes of one material are drawn one by one (see DrawShared).
  void SetSharedDraws(bool on) { _sharedDraws = on; }
  // Rebuilds the static batches now (otherwise done at the first frame after a scene load).
  void RebuildStaticBatches();
  const StaticBatcher& batcher() const { return _batcher; }
  bool overlayVisible() const { return _overlay; }
  void SetOverlayVisible(bool on) { _overlay = on; }

  // Counted by the interface painter.
  void CountDraw(int triangles, bool ui);
  void CountDraw(int triangles, Stats::Kind kind);

  // Renderer registration (Renderer::OnEnable/OnDisable).
  void Add(Renderer* r);
  void Remove(Renderer* r);
  size_t rendererCount() const { return _renderers.size(); }

 private:
  struct FrameLights;
  bool EnsurePrograms();
  void UseProgram(bool skinned);  // the plain or the merged-mesh variant of the lit program
  void DrawMerged(MergedRenderer& m, float distance);  // distance: camera to its bounds' centre
  void SetFrameUniforms(Camera& cam, const Mat4& viewProj);
  void SetMaterialUniforms(const Material* m, const Mat4& model);
  void DrawMesh(const MeshRenderer& r, const Mat4& model, bool transparentPass);
  void DrawBatches(const class Frustum& frustum);
  // Small dynamic meshes (lamps' glows, cars' flares, pickups) are drawn together by material:
  // their vertices, moved to world space here, streamed into one draw. Meshes of dynamic objects
  // with one sub-mesh and at most kSharedDrawVertices vertices qualify.
  static constexpr size_t kSharedDrawVertices = 256;
  bool SharesDraws(const MeshRenderer& r) const;
  static const Material* FirstMaterial(const MeshRenderer& r);
  // `run`: renderers that share their first material (one is drawn as it always was).
  void DrawShared(const std::vector<MeshRenderer*>& run, bool transparentPass);
  void DrawLines(const std::vector<LineRenderer*>& lines, const Vec3& camPos);
  void DrawDebugLines(const Vec3& camPos);
  void UploadLineMesh(const std::vector<float>& vertices, const std::vector<uint32_t>& indices);  // colliders, navigation mesh, paths (--debug-draw)

  Engine& _engine;
  int _width, _height;
  std::vector<Ref<Renderer>> _renderers;
  MeshCache _meshes;
  StaticBatcher _batcher;
  bool _batching = true;
  bool _sharedDraws = true;
  bool _batchesDirty = true;
  bool _overlay = false;
  bool _drawing = true;
  bool _backBufferValid = false;
  bool _programFailed = false;
  GLuint _lit = 0, _skinned = 0;
  uint64_t _programEpoch = 0;
  GLuint _lineVao = 0, _lineVbo = 0, _lineIbo = 0;
  Stats _stats;
  std::vector<float> _sharedVertices;
  std::vector<uint32_t> _sharedIndices;
  uint64_t _lastTicks = 0;
  struct Uniforms {
    GLint model, viewProj, normalMat, texST, mainTex, color, emission, unlit, ambient, moonDir,
        moonColor, pointCount, pointPos, pointColor, cameraPos, fogColor, fogDensity, bones,
        partColor;
  } _u{}, _litU{}, _skinnedU{};
};

}  // namespace vigil
