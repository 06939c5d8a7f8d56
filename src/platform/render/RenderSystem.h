#pragma once
// The renderer: draws the scene through the current camera into the GL context that the window
// made current, then the interface (UiSystem::Draw). Runs in the engine's Render step, after
// LateUpdate. Added to the engine by Window::Create; never present when headless.
//
// A frame runs in three phases over one FrameList: collect (the view, the camera, the lights,
// the occlusion picture, the static batches' visible runs and every other renderer inside the
// view and not behind the occluders, the interface), sort (the draws made, each with its
// uniform block, and laid out in the order the frame submits them: the depth pre-pass, opaque
// dynamic things, the city's windows before its walls, lines, transparent ones back to front,
// debug lines) and submit (the GL calls: one upload of the blocks, the passes, the interface at
// full resolution over a 3D picture drawn at renderScale()). A frame that would show exactly
// what the screen shows is not submitted (drewFrame()). Lighting: ambient, the first
// directional light (moon) and the point lights nearest the camera, each fragment walking only
// those that reach its cell of the light grid; exponential fog; "_EmissionColor" adds light.
// docs/engine/render.md tells the whole frame.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/GameView.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshCache.h"
#include "platform/render/Occluder.h"
#include "platform/render/StaticBatcher.h"

namespace vigil {

class Renderer;
class MeshRenderer;
class MergedRenderer;
class LineRenderer;
class Camera;
class Material;
class UiSystem;

class RenderSystem : public EngineSystem {
 public:
  // Point lights a frame at most (the nearest to the camera; quality lowers it), and the light
  // grid: kGridCells x kGridCells cells over the ground they reach, each listing at most
  // kLightsPerCell of them.
  static constexpr int kMaxPointLights = 16;
  static constexpr int kGridCells = 16;
  static constexpr int kLightsPerCell = 4;
  // Arithmetic of the lit fragment shader, tallied by hand from its source (one per scalar
  // add, multiply, compare, divide, square root or exponential): the part every lit fragment
  // runs and the part each point light adds. render_bench multiplies them by the lights it
  // counts.
  static constexpr int kLitFragmentOps = 74;
  static constexpr int kPointLightOps = 36;

  struct Stats {
    int drawCalls = 0;  // everything, interface included
    int triangles = 0;
    int renderersDrawn = 0;
    int renderersCulled = 0;
    int occluded = 0;  // city chunks and renderers inside the view but behind the occluders
    int batchesDrawn = 0;
    int uiDrawCalls = 0;
    // Draw calls by kind (they add up to drawCalls).
    enum Kind { kBatch, kMesh, kMerged, kLine, kTransparent, kDebug, kInterface, kKinds };
    int callsByKind[kKinds] = {};
    int trianglesByKind[kKinds] = {};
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
  // The window showed the frame (swapped): the back buffer holds nothing now.
  void FramePresented() {
    _backBufferValid = false;
    _shownValid = true;
  }
  // False when the last Render drew nothing because the frame would have shown exactly what
  // the screen shows (then the window does not swap either).
  bool drewFrame() const { return _drewFrame; }
  // Off: every Render draws, changed or not (benches that time frames).
  void SetSkipUnchanged(bool on) { _skipUnchanged = on; }

  // The GL context was lost (or is about to be replaced): forget every GPU object; they are
  // made again in the next frame under the new context.
  void ContextLost();

  const Stats& stats() const { return _stats; }
  // The counts of the last frame drawn: the F3 overlay's (it is collected before its own
  // frame's draws are counted).
  const Stats& drawnStats() const { return _drawnStats; }
  // Off: Render does nothing (benches fast-forward a scene without paying for pictures; a
  // headless run with fingers draws only the pictures it writes); ReadPixels still draws.
  void SetDrawing(bool on) { _drawing = on; }
  void SetStaticBatching(bool on);
  bool staticBatching() const { return _batching; }
  // Off: small dynamic meshes of one material are drawn one by one (see DrawShared).
  void SetSharedDraws(bool on) { _sharedDraws = on; }
  // Off: frames clear and draw the interface only (render_bench's HUD-only frame).
  void SetSceneDrawing(bool on) { _sceneDrawing = on; }
  // The city's depth drawn first so each of its pixels is shaded once (on by default).
  void SetDepthPrepass(bool on) { _depthPrepass = on; }
  // Point lights used a frame, the nearest to the camera (0..kMaxPointLights); -1: the
  // quality setting's (GraphicsSettings::PointLights).
  void SetPointLights(int n) { _lightsOverride = std::clamp(n, -1, kMaxPointLights); }
  int pointLights() const { return _pointLights; }
  // The fraction of the screen the 3D is drawn at (then scaled up; the interface always at
  // full resolution); 0: GraphicsSettings::RenderScale for the screen.
  void SetRenderScale(float scale) { _scaleOverride = scale; }
  float renderScale() const;
  int sceneWidth() const { return _sceneWidth; }  // the 3D picture's size in the last frame
  int sceneHeight() const { return _sceneHeight; }
  // Off: nothing is left out for lying behind the occluders (tests, bench).
  void SetOcclusionCulling(bool on) { _occlusionCulling = on; }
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
  // A draw recorded while the frame's renderers are walked; all are drawn at the end, after
  // one upload of their uniform blocks and of the streamed vertices.
  struct Item {
    enum Pass : uint8_t { kOpaque, kLines, kTransparent, kDebug };
    GLuint vao = 0, texture = 0;
    uint32_t block = 0, blockSize = 0;  // the draw's range of the draw uniform buffer
    uint32_t first = 0, count = 0;      // indices
    float distance = 0;                 // camera to the thing drawn
    Pass pass = kOpaque;
    Stats::Kind kind = Stats::kMesh;
    bool skinned = false;
    bool city = false;     // a static batch's run
    bool prepass = false;  // in the depth pre-pass too (the city's lit surfaces)
    bool joinable = true;  // its batch's previous run may be drawn on to it (depth pass)
  };
  // One frame: what collect found, then the draws in the order sort gave them, which submit
  // walks. Kept between frames for its lists' room.
  struct FrameList {
    GameView view;           // the game's part of the window
    bool boxed = false;      // letterboxed: black around the view
    bool toTarget = false;   // the 3D drawn into the scaled target, then blitted up
    bool scene = false;      // a camera, and the scene drawn at all
    Camera* cam = nullptr;
    Color sky;
    Mat4 viewProj{1};
    UiSystem* ui = nullptr;  // its passes collected (deferred) when present
    // Collected: the renderers inside the view, in the order they were met (the city's visible
    // runs are items already).
    std::vector<MeshRenderer*> meshes;  // their opaque sub-meshes drawn one by one
    std::vector<MeshRenderer*> shared;  // small opaque meshes, drawn together by material
    std::vector<std::pair<MergedRenderer*, float>> merged;     // camera to bounds' centre
    std::vector<LineRenderer*> lines;
    std::vector<std::pair<float, MeshRenderer*>> transparent;  // squared distance to it
    // Sorted: the items of each pass in the order they are drawn.
    bool depthPass = false;     // the depth pre-pass is drawn (colour off, then on)
    std::vector<Item> prepass;  // its draws (the city's runs joined)
    std::vector<const Item*> opaque, city, lineItems, transparentItems, debug;
    void Clear();
  };
  void CollectFrame(FrameList& f);
  void CollectRenderers(FrameList& f, const class Frustum& frustum);
  void SortFrame(FrameList& f);
  void SortPasses(FrameList& f);
  // True when the frame would show exactly what the screen shows (and may be left undrawn);
  // otherwise it becomes the frame shown.
  bool KeepsShownFrame(const FrameList& f);
  void SubmitFrame(const FrameList& f);
  void SubmitPasses(const FrameList& f);
  static constexpr GLuint kFrameBinding = 0, kDrawBinding = 1;
  // Opaque dynamic things nearer than this (world units) join the city in the depth pre-pass.
  static constexpr float kPrepassNear = 6;
  bool EnsurePrograms();
  void ReleaseGpu();
  void BuildFrameBlock(Camera& cam, const Mat4& viewProj);
  // A draw's uniform block (material, model matrix, and for merged meshes bones and colours)
  // appended to the frame's; returns its offset.
  uint32_t AddBlock(const Material* m, const Mat4& model, const void* skin = nullptr,
                    size_t skinBytes = 0);
  Item MakeItem(GLuint vao, const Material* m, uint32_t block, uint32_t first, uint32_t count,
                Stats::Kind kind);
  void AddItem(const Item& item);
  void AddMerged(MergedRenderer& m, float distance);  // distance: camera to its bounds' centre
  void AddMesh(const MeshRenderer& r, const Mat4& model, bool transparentPass);
  void AddBatches(const class Frustum& frustum);
  void EnsureStaticPool();
  bool EnsureSceneTarget(int width, int height);
  void ReleaseSceneTarget();
  // Small dynamic meshes (lamps' glows, cars' flares, pickups) are drawn together by material:
  // their vertices, moved to world space here, streamed into one draw. Meshes of dynamic objects
  // with one sub-mesh and at most kSharedDrawVertices vertices qualify.
  static constexpr size_t kSharedDrawVertices = 256;
  bool SharesDraws(const MeshRenderer& r) const;
  static const Material* FirstMaterial(const MeshRenderer& r);
  // `run`: renderers that share their first material (one is drawn as it always was).
  void AddShared(const std::vector<MeshRenderer*>& run, bool transparentPass);
  void AddLines(const std::vector<LineRenderer*>& lines, const Vec3& camPos);
  void AddDebugLines(const Vec3& camPos);  // colliders, navigation mesh, paths (--debug-draw)
  void AddLineQuads(const std::vector<float>& v, const std::vector<uint32_t>& idx,
                    const Material& m, Item::Pass pass, Stats::Kind kind);
  uint32_t StreamBase() const;
  void DrawItem(const Item& it, bool depthOnly);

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
  bool _sceneDrawing = true;
  bool _backBufferValid = false;
  bool _shownValid = false;  // the screen shows the frame of _shownHash
  bool _drewFrame = false, _forceDraw = false, _skipUnchanged = true;
  uint64_t _shownHash = 0;
  std::vector<uint8_t> _shownDraw;  // the shown frame's draw blocks and streamed vertices
  std::vector<float> _shownStream;
  std::vector<uint8_t> _frameData;
  bool _programFailed = false;
  bool _depthPrepass = true;
  bool _occlusionCulling = true;
  // The static occluders' world boxes (made with the batches), and this frame's picture of the
  // nearest of them.
  std::vector<Bounds> _occluders;
  OcclusionBuffer _occlusion;
  void DrawOccluders(const class Frustum& frustum, const Mat4& viewProj);
  int _pointLights = 8, _lightsOverride = -1;
  float _scaleOverride = 0;
  int _sceneWidth = 1, _sceneHeight = 1;
  GLuint _sceneFbo = 0, _sceneColor = 0, _sceneDepth = 0;
  int _targetW = 0, _targetH = 0;
  uint64_t _targetEpoch = 0;
  int _frameLights = 0;
  GLuint _lit = 0, _skinned = 0, _depth = 0, _skinnedDepth = 0;
  GLuint _frameUbo = 0, _drawUbo = 0;
  size_t _uboAlign = 256;
  std::vector<Item> _items;  // in the order made (the frame's hash walks them so)
  FrameList _frame;
  std::vector<uint8_t> _drawData;
  std::vector<float> _streamVertices;
  std::vector<uint32_t> _streamIndices;
  Vec3 _camPos{0};
  uint32_t _identityBlock = 0;
  GpuMesh _pool;  // every static batch's mesh
  std::vector<uint32_t> _poolFirst;
  uint64_t _poolEpoch = 0;
  const void* _poolBatches = nullptr;
  bool _poolDirty = true;
  uint64_t _programEpoch = 0;  // gl::ProgramEpoch() of the programs
  uint64_t _contextEpoch = 0;  // gl::Epoch() of every other GPU object here
  GLuint _lineVao = 0, _lineVbo = 0, _lineIbo = 0;
  Stats _stats, _drawnStats;
  uint64_t _lastTicks = 0;
};

}  // namespace vigil
