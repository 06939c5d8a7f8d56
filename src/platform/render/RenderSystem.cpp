#include "platform/render/RenderSystem.h"

#include "platform/render/GameView.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/physics/DebugLines.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MergedRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiSystem.h"

namespace vigil {

namespace {

// Blocks shared by the programs (std140; RenderSystem::FrameBlock and DrawBlock mirror them).
// Frame: camera, fog, the moon, the frame's point lights and the light grid: the lights' reach
// on the ground plane cut into kGridCells x kGridCells cells, each cell holding up to four
// light numbers (+1, 8 bits each; 0 ends the list), so a fragment walks only the lights that
// reach its cell.
const char* kBlocks = R"(
precision highp float;
layout(std140) uniform Frame {
  mat4 uViewProj;
  vec4 uCameraPos;   // w: fog density squared
  vec4 uAmbient;
  vec4 uToMoon;      // towards the moon
  vec4 uMoonColor;
  vec4 uFogColor;
  vec4 uGrid;        // x, z of the grid's corner; cells per world unit along x and z
  vec4 uLightPos[16];    // w: 1 / range
  vec4 uLightColor[16];
  uvec4 uCells[64];      // 16 x 16 cells, four to a vector
};
layout(std140) uniform Draw {
  mat4 uModel;
  vec4 uNormalMat[3];
  vec4 uTexST;
  vec4 uColor;
  vec4 uEmission;    // a: 1 unlit
  vec4 uFlags;       // x: 1 textured (else the main texture is white and not read)
#ifdef SKINNED
  // Merged characters: bones' world matrices and parts' colours.
  mat4 uBones[32];
  vec4 uPartColor[48];
#endif
};
)";

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
#ifdef SKINNED
// (bone, part slot) per vertex.
layout(location = 4) in vec2 aSkin;
#endif
invariant gl_Position;  // the depth pre-pass and the lit pass put a vertex at the same depth
#ifndef DEPTH_ONLY
out vec3 vWorld;
out mediump vec3 vNormal;
out vec2 vUv;
out mediump vec4 vColor;
#ifdef SKINNED
out mediump float vUnlit;  // by part; otherwise the draw's (uEmission.a)
#endif
#endif
void main() {
#ifdef SKINNED
  mat4 bone = uBones[int(aSkin.x + 0.5)];
  vec4 part = uPartColor[int(aSkin.y + 0.5)];
  vec4 w = bone * vec4(aPos, 1.0);
#ifndef DEPTH_ONLY
  vNormal = mat3(bone) * aNormal;
  // Slot alpha: 1 lit, 2 unlit (lamps merged with the body they sit in), -1 switched off.
  vColor = vec4(aColor.rgb * part.rgb, aColor.a);
  vUnlit = part.a > 1.5 ? 1.0 : 0.0;
#endif
#else
  vec4 w = uModel * vec4(aPos, 1.0);
#ifndef DEPTH_ONLY
  vNormal = mat3(uNormalMat[0].xyz, uNormalMat[1].xyz, uNormalMat[2].xyz) * aNormal;
  vColor = aColor;
#endif
#endif
#ifndef DEPTH_ONLY
  vWorld = w.xyz;
  vUv = aUv * uTexST.xy + uTexST.zw;
#endif
  gl_Position = uViewProj * w;
#ifdef SKINNED
  // A part that is switched off: all its corners on one point outside the view.
  if (part.a < 0.0) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
#endif
}
)";

const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";

// Operations tallied in RenderSystem::kLitFragmentOps / kPointLightOps: keep them in step.
const char* kLitFragment = R"(
in vec3 vWorld;
in mediump vec3 vNormal;
in vec2 vUv;
in mediump vec4 vColor;
#ifdef SKINNED
in mediump float vUnlit;
#endif
uniform mediump sampler2D uMainTex;
out mediump vec4 fragColor;
void main() {
#ifdef COUNTING
  float countLights = 0.0, countLit = 0.0;
#endif
  // Whether the draw is textured, and (but for merged characters, whose parts differ) lit, is
  // the same for all its fragments: the branches the draw does not take cost nothing.
  mediump vec4 base = uColor * vColor;
  if (uFlags.x > 0.5) base *= texture(uMainTex, vec2(vUv.x, 1.0 - vUv.y));
#ifdef SKINNED
  bool unlit = vUnlit > 0.5;
#else
  bool unlit = uEmission.a > 0.5;
#endif
  mediump vec3 c;
  if (unlit) {
    c = base.rgb + uEmission.rgb;
  } else {
#ifdef COUNTING
    countLit = 1.0;
#endif
    mediump vec3 n = normalize(vNormal);
    mediump vec3 light = uAmbient.rgb + uMoonColor.rgb * max(dot(n, uToMoon.xyz), 0.0);
    vec2 g = (vWorld.xz - uGrid.xy) * uGrid.zw;
    if (g.x >= 0.0 && g.y >= 0.0 && g.x < 16.0 && g.y < 16.0) {
      int cell = int(g.y) * 16 + int(g.x);
      uint list = uCells[cell >> 2][cell & 3];
      for (int k = 0; k < 4; ++k) {
        if (list == 0u) break;
        int i = int(list & 255u) - 1;
        list >>= 8;
        vec3 d = uLightPos[i].xyz - vWorld;
        float d2 = dot(d, d);
        float inv = inversesqrt(max(d2, 1e-8));
        mediump float att = clamp(1.0 - d2 * inv * uLightPos[i].w, 0.0, 1.0);
        light += uLightColor[i].rgb * (att * att * max(dot(n, d) * inv, 0.0));
#ifdef COUNTING
        countLights += 1.0;
#endif
      }
    }
    c = base.rgb * light + uEmission.rgb;
  }
  vec3 toEye = vWorld - uCameraPos.xyz;
  mediump float fog = exp(-dot(toEye, toEye) * uCameraPos.w);
  c = mix(uFogColor.rgb, c, fog);
  fragColor = vec4(c, base.a);
#ifdef COUNTING
  // Counted frames (render_bench), added up by blending: fragments shaded, lit fragments, point
  // lights evaluated.
  fragColor = vec4(1.0, countLit, countLights, 0.0) / 255.0;
#endif
}
)";

std::string Source(const char* defines, const char* body) {
  return std::string("#version 300 es\n") + defines + kBlocks + body;
}

struct PointLight {
  Vec3 pos;
  float range;
  Vec3 color;
  float dist2;
};

// std140 mirrors of the shaders' blocks.
struct FrameBlock {
  Mat4 viewProj;
  Vec4 cameraPos, ambient, toMoon, moonColor, fogColor, grid;
  Vec4 lightPos[RenderSystem::kMaxPointLights];
  Vec4 lightColor[RenderSystem::kMaxPointLights];
  uint32_t cells[RenderSystem::kGridCells * RenderSystem::kGridCells];
};
struct DrawBlock {
  Mat4 model;
  Vec4 normalMat[3];
  Vec4 texST, color, emission, flags;
};
struct SkinBlock {
  Mat4 bones[MergedRenderer::kMaxBones];
  Vec4 partColor[MergedRenderer::kMaxParts];
};

// Equal sizes and every float within 1e-5 of the other (relative above 1): closer than any
// picture can show.
template <class T>
bool NearlyEqual(const std::vector<T>& a, const std::vector<T>& b) {
  const size_t bytes = a.size() * sizeof(T);
  if (a.size() != b.size() || bytes % sizeof(float) != 0) return false;
  const size_t n = bytes / sizeof(float);
  const auto* pa = reinterpret_cast<const uint8_t*>(a.data());
  const auto* pb = reinterpret_cast<const uint8_t*>(b.data());
  for (size_t i = 0; i < n; ++i) {
    float x, y;
    std::memcpy(&x, pa + i * sizeof(float), sizeof x);
    std::memcpy(&y, pb + i * sizeof(float), sizeof y);
    if (!(std::fabs(x - y) <= 1e-5f * std::max({1.f, std::fabs(x), std::fabs(y)}))) return false;
  }
  return true;
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine, int width, int height)
    : _engine(engine), _width(width), _height(height) {
  // Renderers woken before the renderer existed (a scene loaded first) register now.
  for (Renderer* r : engine.FindObjectsOfType<Renderer>()) Add(r);
}

RenderSystem::~RenderSystem() {
  _batcher.Clear();
  for (auto& r : _renderers) {
    if (Renderer* p = r.get()) p->_registry = -1;
  }
  ReleaseGpu();
}

void RenderSystem::ReleaseGpu() {
  ReleaseSceneTarget();
  if (_poolEpoch == gl::Epoch()) MeshCache::Release(_pool);
  _poolEpoch = 0;
  if (_contextEpoch != gl::Epoch()) return;
  for (GLuint* p : {&_lit, &_skinned, &_depth, &_skinnedDepth}) {
    if (*p) glDeleteProgram(*p);
    *p = 0;
  }
  if (_lineVao) glDeleteVertexArrays(1, &_lineVao);
  for (GLuint* b : {&_lineVbo, &_lineIbo, &_frameUbo, &_drawUbo}) {
    if (*b) glDeleteBuffers(1, b);
    *b = 0;
  }
  _lineVao = 0;
}

float RenderSystem::renderScale() const {
  if (_scaleOverride > 0) return std::min(_scaleOverride, 1.f);
  return GraphicsSettings::RenderScale(_width, _height);
}

// The target a scaled-down 3D picture is drawn into (colour and depth), made again for a new
// size or context.
bool RenderSystem::EnsureSceneTarget(int width, int height) {
  if (_targetEpoch == gl::Epoch() && _sceneFbo && _targetW == width && _targetH == height)
    return true;
  if (_targetEpoch == gl::Epoch()) ReleaseSceneTarget();
  glGenFramebuffers(1, &_sceneFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
  glGenRenderbuffers(1, &_sceneColor);
  glBindRenderbuffer(GL_RENDERBUFFER, _sceneColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _sceneColor);
  glGenRenderbuffers(1, &_sceneDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            _sceneDepth);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  _targetEpoch = gl::Epoch();
  _targetW = width;
  _targetH = height;
  if (!ok) {
    Log::Error("renderer: no scaled 3D target; drawing at full resolution");
    ReleaseSceneTarget();
    _scaleOverride = 1;
    return false;
  }
  return true;
}

void RenderSystem::ReleaseSceneTarget() {
  if (_targetEpoch == gl::Epoch()) {
    if (_sceneFbo) glDeleteFramebuffers(1, &_sceneFbo);
    if (_sceneColor) glDeleteRenderbuffers(1, &_sceneColor);
    if (_sceneDepth) glDeleteRenderbuffers(1, &_sceneDepth);
  }
  _sceneFbo = _sceneColor = _sceneDepth = 0;
  _targetW = _targetH = 0;
}

// The renderer carries its own index in the list, and -1 means not registered, so adding it twice
// does nothing. A new static renderer only marks the batches as stale; the next Render rebuilds
// them once for however many were added.
void RenderSystem::Add(Renderer* r) {
  if (r->_registry >= 0) return;
  r->_registry = static_cast<int>(_renderers.size());
  _renderers.emplace_back(r);
  if (r->gameObject().isStatic()) _batchesDirty = true;
}

// Fills the hole with the last entry, so removal takes no search but changes the order: taking B
// out of A B C D leaves A D C, with D's index now 1. The index of r is reset last, because when r
// is itself the last entry the line for the moved one writes to r. Batches aren't rebuilt here;
// DrawBatches tests each member's validity as it goes.
void RenderSystem::Remove(Renderer* r) {
  int i = r->_registry;
  if (i < 0 || i >= static_cast<int>(_renderers.size())) return;
  _renderers[static_cast<size_t>(i)] = _renderers.back();
  if (Renderer* moved = _renderers[static_cast<size_t>(i)].get()) moved->_registry = i;
  _renderers.pop_back();
  r->_registry = -1;
}

void RenderSystem::SetScreenSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == _width && height == _height) return;
  _width = width;
  _height = height;
  _backBufferValid = _shownValid = false;
}

void RenderSystem::SetStaticBatching(bool on) {
  _batching = on;
  if (!on) _batcher.Clear();
  _batchesDirty = on;
}

void RenderSystem::RebuildStaticBatches() {
  std::vector<MeshRenderer*> list;
  for (auto& ref : _renderers) {
    if (auto* mr = dynamic_cast<MeshRenderer*>(ref.get())) list.push_back(mr);
  }
  _batcher.Build(list);
  _batchesDirty = false;
  _occluders.clear();
  for (Occluder* o : _engine.FindObjectsOfType<Occluder>()) {
    Bounds b;
    if (o->gameObject().isStatic() && o->WorldBox(b)) _occluders.push_back(b);
  }
  _poolDirty = true;
}

void RenderSystem::ContextLost() {
  _meshes.Forget();
  _sceneFbo = _sceneColor = _sceneDepth = 0;
  _targetEpoch = 0;
  _pool = {};
  _poolEpoch = 0;
  _lit = _skinned = _depth = _skinnedDepth = 0;
  _lineVao = _lineVbo = _lineIbo = _frameUbo = _drawUbo = 0;
  _programEpoch = _contextEpoch = 0;
  _backBufferValid = _shownValid = false;
}

// Every GPU object of the renderer itself (programs, uniform and stream buffers) is made here,
// again after a lost context (and the programs when fragment counting switches).
bool RenderSystem::EnsurePrograms() {
  if (_programEpoch == gl::ProgramEpoch() && _lit) return true;
  if (_programFailed) return false;
  const bool newContext = _contextEpoch != gl::Epoch();
  if (!newContext) {  // counting switched: the same context
    for (GLuint* p : {&_lit, &_skinned, &_depth, &_skinnedDepth}) {
      if (*p) glDeleteProgram(*p);
      *p = 0;
    }
  }
  std::string err;
  auto build = [&](const char* defines, const char* fragment) {
    const std::string vs = Source(defines, kLitVertex), fs = Source(defines, fragment);
    GLuint p = err.empty() ? gl::BuildProgram(vs.c_str(), fs.c_str(), err) : 0;
    if (!p) return p;
    glUseProgram(p);
    glUniformBlockBinding(p, glGetUniformBlockIndex(p, "Frame"), kFrameBinding);
    glUniformBlockBinding(p, glGetUniformBlockIndex(p, "Draw"), kDrawBinding);
    if (GLint tex = glGetUniformLocation(p, "uMainTex"); tex >= 0) glUniform1i(tex, 0);
    return p;
  };
  _lit = build("", kLitFragment);
  _skinned = build("#define SKINNED 1\n", kLitFragment);
  _depth = build("#define DEPTH_ONLY 1\n", kDepthFragment);
  _skinnedDepth = build("#define DEPTH_ONLY 1\n#define SKINNED 1\n", kDepthFragment);
  if (!_lit || !_skinned || !_depth || !_skinnedDepth) {
    Log::Error("renderer: " + err);
    _programFailed = true;
    return false;
  }
  if (newContext) {
    glGenVertexArrays(1, &_lineVao);
    glGenBuffers(1, &_lineVbo);
    glGenBuffers(1, &_lineIbo);
    glGenBuffers(1, &_frameUbo);
    glGenBuffers(1, &_drawUbo);
    GLint align = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    _uboAlign = static_cast<size_t>(std::max(align, 16));
    // The stream buffers' layout (position, normal, uv, colour: 12 floats) is set once.
    glBindVertexArray(_lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, _lineVbo);
    const GLint sizes[4] = {3, 3, 2, 4};
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, 12 * sizeof(float),
                            reinterpret_cast<const void*>(offset));
      offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _lineIbo);
    glBindVertexArray(0);
  }
  _programEpoch = gl::ProgramEpoch();
  _contextEpoch = gl::Epoch();
  return true;
}

const char* RenderSystem::Stats::KindName(int kind) {
  static const char* const kNames[kKinds] = {"static batches", "meshes",      "merged",   "lines",
                                             "transparent",    "debug lines", "interface"};
  return kind >= 0 && kind < kKinds ? kNames[kind] : "?";
}

void RenderSystem::CountDraw(int triangles, bool ui) {
  CountDraw(triangles, ui ? Stats::kInterface : Stats::kMesh);
}

void RenderSystem::CountDraw(int triangles, Stats::Kind kind) {
  ++_stats.drawCalls;
  _stats.triangles += triangles;
  ++_stats.callsByKind[kind];
  _stats.trianglesByKind[kind] += triangles;
  if (kind == Stats::kInterface) ++_stats.uiDrawCalls;
}

uint32_t RenderSystem::AddBlock(const Material* m, const Mat4& model, const void* skin,
                                size_t skinBytes) {
  static const Material kDefault;
  if (!m) m = &kDefault;
  DrawBlock b;
  b.model = model;
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
  for (int i = 0; i < 3; ++i) b.normalMat[i] = Vec4(nm[i], 0);
  b.texST = Vec4(m->mainTextureScale, m->mainTextureOffset);
  b.color = m->color().vec();
  Color e = m->GetColor("_EmissionColor");
  b.emission = Vec4(e.r, e.g, e.b, m->unlit ? 1.f : 0.f);
  b.flags = Vec4(m->mainTexture && m->mainTexture != Texture::White() ? 1.f : 0.f, 0, 0, 0);
  if (skin)
    b.color = Vec4(1), b.emission.w = 0;  // each part's colour (and lit or not) is in its slot
  const size_t offset = (_drawData.size() + _uboAlign - 1) / _uboAlign * _uboAlign;
  _drawData.resize(offset + sizeof b + skinBytes);
  std::memcpy(_drawData.data() + offset, &b, sizeof b);
  if (skin) std::memcpy(_drawData.data() + offset + sizeof b, skin, skinBytes);
  return static_cast<uint32_t>(offset);
}

void RenderSystem::AddItem(const Item& item) { _items.push_back(item); }

RenderSystem::Item RenderSystem::MakeItem(GLuint vao, const Material* m, uint32_t block,
                                          uint32_t first, uint32_t count, Stats::Kind kind) {
  Item it;
  it.vao = vao;
  it.texture = (m && m->mainTexture ? m->mainTexture : Texture::White())->glName();
  it.block = block;
  it.blockSize = sizeof(DrawBlock);
  it.first = first;
  it.count = count;
  it.kind = kind;
  return it;
}

void RenderSystem::BuildFrameBlock(Camera& cam, const Mat4& viewProj) {
  FrameBlock f{};
  f.viewProj = viewProj;
  const Vec3 camPos = cam.transform().position();
  RenderSettings* settings = _engine.FindObjectOfType<RenderSettings>();
  const float density = settings && settings->fog ? settings->fogDensity : 0.f;
  f.cameraPos = Vec4(camPos, density * density);
  Color amb = settings ? settings->ambientColor : Color(0.25f, 0.25f, 0.3f);
  f.ambient = Vec4(amb.r, amb.g, amb.b, 0);
  Color fog = settings ? settings->fogColor : Color::Black();
  f.fogColor = Vec4(fog.r, fog.g, fog.b, 0);

  Vec3 moonDir(0, -1, 0), moonColor(0);
  std::vector<PointLight> points;
  for (Light* l : _engine.FindObjectsOfType<Light>()) {
    if (l->lightType == Light::Type::Directional) {
      if (moonColor == Vec3(0)) {
        moonDir = l->transform().forward();
        moonColor = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
      }
      continue;
    }
    Vec3 p = l->transform().position();
    Vec3 d = p - camPos;
    points.push_back({p, std::max(l->range, 0.01f),
                      Vec3(l->color.r, l->color.g, l->color.b) * l->intensity, glm::dot(d, d)});
  }
  f.toMoon = Vec4(-moonDir, 0);
  f.moonColor = Vec4(moonColor, 0);
  // The nearest street lights light the view; far ones are lost in the fog anyway.
  const size_t n =
      std::min(points.size(), static_cast<size_t>(std::clamp(_pointLights, 0, kMaxPointLights)));
  std::partial_sort(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n), points.end(),
                    [](const PointLight& a, const PointLight& b) { return a.dist2 < b.dist2; });
  // The grid over the ground the chosen lights reach; each cell lists the (at most
  // kLightsPerCell) lights that reach it, the strongest at its centre first.
  Vec2 lo(1e30f), hi(-1e30f);
  for (size_t i = 0; i < n; ++i) {
    f.lightPos[i] = Vec4(points[i].pos, 1 / points[i].range);
    f.lightColor[i] = Vec4(points[i].color, 0);
    lo = glm::min(lo, Vec2(points[i].pos.x, points[i].pos.z) - points[i].range);
    hi = glm::max(hi, Vec2(points[i].pos.x, points[i].pos.z) + points[i].range);
  }
  _frameLights = static_cast<int>(n);
  if (n == 0) {
    f.grid = Vec4(0, 0, 0, 0);  // every fragment falls in cell 0, which lists nothing
  } else {
    const Vec2 cell = glm::max((hi - lo) / static_cast<float>(kGridCells), Vec2(1e-3f));
    f.grid = Vec4(lo.x, lo.y, 1 / cell.x, 1 / cell.y);
    for (int cz = 0; cz < kGridCells; ++cz) {
      for (int cx = 0; cx < kGridCells; ++cx) {
        const Vec2 c0 = lo + cell * Vec2(cx, cz), c1 = c0 + cell, mid = (c0 + c1) * 0.5f;
        std::pair<float, uint32_t> reach[kMaxPointLights];
        int count = 0;
        for (size_t i = 0; i < n; ++i) {
          const Vec2 p(points[i].pos.x, points[i].pos.z);
          const Vec2 nearest = glm::clamp(p, c0, c1);
          const float r = points[i].range;
          if (glm::dot(nearest - p, nearest - p) >= r * r) continue;
          const float a = std::max(0.f, 1 - glm::length(mid - p) / r);
          const Vec3& col = points[i].color;
          reach[count++] = {-a * a * (col.x + col.y + col.z), static_cast<uint32_t>(i)};
        }
        std::sort(reach, reach + count);
        uint32_t list = 0;
        for (int k = std::min(count, kLightsPerCell) - 1; k >= 0; --k)
          list = (list << 8) | (reach[k].second + 1);
        f.cells[cz * kGridCells + cx] = list;
      }
    }
  }
  _frameData.assign(reinterpret_cast<const uint8_t*>(&f),
                    reinterpret_cast<const uint8_t*>(&f) + sizeof f);
}

void RenderSystem::AddMesh(const MeshRenderer& r, const Mat4& model, bool transparentPass) {
  const GpuMesh* g = _meshes.Get(r.mesh());
  if (!g) return;
  const MeshData& m = *r.mesh();
  size_t subCount = m.subMeshes.empty() ? 1 : m.subMeshes.size();
  const auto& mats = r.sharedMaterials();
  uint32_t block = 0;
  const Material* blockMat = nullptr;
  for (size_t s = 0; s < subCount; ++s) {
    const Material* mat = mats.empty() ? nullptr : mats[std::min(s, mats.size() - 1)].get();
    bool transparent = mat && mat->transparent;
    if (transparent != transparentPass) continue;
    uint32_t first = m.subMeshes.empty() ? 0 : m.subMeshes[s].firstIndex;
    uint32_t count = m.subMeshes.empty() ? g->indexCount : m.subMeshes[s].indexCount;
    if (s == 0 || mat != blockMat) block = AddBlock(mat, model), blockMat = mat;
    Item it = MakeItem(g->vao, mat, block, first, count,
                       transparentPass ? Stats::kTransparent : Stats::kMesh);
    it.pass = transparentPass ? Item::kTransparent : Item::kOpaque;
    it.distance = glm::length(r.bounds().center - _camPos);
    AddItem(it);
  }
}

bool RenderSystem::SharesDraws(const MeshRenderer& r) const {
  const MeshHandle& m = r.mesh();
  // Static meshes are the static batcher's (and drawn one by one with batching off).
  return _sharedDraws && !r.gameObject().isStatic() && m && m->subMeshes.size() <= 1 &&
         !m->positions.empty() && m->positions.size() <= kSharedDrawVertices;
}

const Material* RenderSystem::FirstMaterial(const MeshRenderer& r) {
  return r.sharedMaterials().empty() ? nullptr : r.sharedMaterials()[0].get();
}

uint32_t RenderSystem::StreamBase() const {
  return static_cast<uint32_t>(_streamVertices.size() / 12);
}

void RenderSystem::AddShared(const std::vector<MeshRenderer*>& run, bool transparentPass) {
  if (run.empty()) return;
  const Material* mat = FirstMaterial(*run[0]);
  if (run.size() == 1) {
    AddMesh(*run[0], run[0]->transform().localToWorldMatrix(), transparentPass);
    return;
  }
  // Every member's vertices in world space, one after another, in the order given.
  const uint32_t firstIndex = static_cast<uint32_t>(_streamIndices.size());
  for (const MeshRenderer* r : run) {
    const MeshData& m = *r->mesh();
    const Mat4 model = r->transform().localToWorldMatrix();
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    const uint32_t base = StreamBase();
    for (size_t i = 0; i < m.positions.size(); ++i) {
      const Vec3 p = Vec3(model * Vec4(m.positions[i], 1));
      const Vec3 n = nm * (i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0));
      const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
      const Vec4 c = i < m.colors.size() ? m.colors[i] : Vec4(1);
      _streamVertices.insert(_streamVertices.end(),
                             {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.x, c.y, c.z, c.w});
    }
    const uint32_t first = m.subMeshes.empty() ? 0 : m.subMeshes[0].firstIndex;
    const uint32_t count =
        m.subMeshes.empty() ? static_cast<uint32_t>(m.indices.size()) : m.subMeshes[0].indexCount;
    for (uint32_t i = first; i < first + count && i < m.indices.size(); ++i)
      _streamIndices.push_back(base + m.indices[i]);
  }
  const uint32_t count = static_cast<uint32_t>(_streamIndices.size()) - firstIndex;
  if (count == 0) return;
  Item it = MakeItem(_lineVao, mat, AddBlock(mat, Mat4(1)), firstIndex, count,
                     transparentPass ? Stats::kTransparent : Stats::kMesh);
  it.pass = transparentPass ? Item::kTransparent : Item::kOpaque;
  it.distance = glm::length(run[0]->bounds().center - _camPos);
  AddItem(it);
}

void RenderSystem::AddMerged(MergedRenderer& m, float distance) {
  if (!m.StillValid() && !m.Build()) return;
  const int level = m.LevelAt(distance);
  m._lastLevel = level;
  SkinBlock skin{};
  const size_t boneCount = std::min<size_t>(m._bones.size(), MergedRenderer::kMaxBones);
  for (size_t i = 0; i < boneCount; ++i) {
    const Transform* b = m._bones[i].get();
    skin.bones[i] = b ? b->localToWorldMatrix() : Mat4(0);
  }
  for (MergedRenderer::Group& g : m._groups) {
    const SkinnedMeshHandle& mesh = m.Level(g, level);
    const GpuMesh* gpu = _meshes.Get(mesh, &mesh->skin);
    if (!gpu) continue;
    const size_t n = m.PartColors(g, skin.partColor);
    for (size_t i = n; i < MergedRenderer::kMaxParts; ++i) skin.partColor[i] = Vec4(0);
    Item it = MakeItem(gpu->vao, g.look.get(), AddBlock(g.look.get(), Mat4(1), &skin, sizeof skin),
                       gpu->firstIndex, gpu->indexCount, Stats::kMerged);
    it.blockSize = sizeof(DrawBlock) + sizeof(SkinBlock);
    it.skinned = true;
    it.distance = distance;
    AddItem(it);
  }
}

// The static batches' meshes live in one vertex array, made again when the batches change or
// the context is replaced.
void RenderSystem::EnsureStaticPool() {
  if (_poolEpoch == gl::Epoch() && _poolBatches == &_batcher.batches() && !_poolDirty) return;
  if (_poolEpoch == gl::Epoch()) MeshCache::Release(_pool);
  _pool = {};
  std::vector<const MeshData*> meshes;
  for (const auto& b : _batcher.batches()) meshes.push_back(b.mesh.get());
  MeshCache::UploadPool(meshes, _pool, _poolFirst);
  _poolEpoch = gl::Epoch();
  _poolBatches = &_batcher.batches();
  _poolDirty = false;
}

// The nearest occluders in the view (those within kOcclusionReach, at most kOccludersDrawn of
// them) drawn into this frame's occlusion picture.
void RenderSystem::DrawOccluders(const Frustum& frustum, const Mat4& viewProj) {
  constexpr float kOcclusionReach = 150;
  constexpr size_t kOccludersDrawn = 64;
  _occlusion.Begin(viewProj);
  if (!_occlusionCulling) return;
  std::vector<std::pair<float, const Bounds*>> near;
  for (const Bounds& b : _occluders) {
    const Vec3 closest = glm::clamp(_camPos, b.center - b.extents, b.center + b.extents);
    const float d = glm::length(closest - _camPos);
    if (d < kOcclusionReach && frustum.Intersects(b)) near.emplace_back(d, &b);
  }
  const size_t n = std::min(near.size(), kOccludersDrawn);
  std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n), near.end(),
                    [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < n; ++i) _occlusion.AddBox(*near[i].second, _camPos);
}

void RenderSystem::AddBatches(const Frustum& frustum) {
  EnsureStaticPool();
  const GpuMesh* g = &_pool;
  for (size_t bi = 0; bi < _batcher.batches().size(); ++bi) {
    const auto& b = _batcher.batches()[bi];
    if (!frustum.Intersects(b.bounds)) continue;
    if (!b.mesh || b.mesh->indices.empty()) continue;
    const uint32_t poolFirst = _poolFirst[bi];
    bool any = false;
    uint32_t block = 0;
    uint32_t first = 0, count = 0;  // the run of indices waiting to be drawn
    bool joinable = true;           // nothing but chunks outside the view since the last run
    auto flush = [&] {
      if (count == 0) return;
      if (!any) block = AddBlock(b.material.get(), Mat4(1)), any = true;
      Item it = MakeItem(g->vao, b.material.get(), block, poolFirst + first, count, Stats::kBatch);
      it.city = true;
      // Unlit surfaces (the city's windows, shop fronts and lamp heads: most of its triangles,
      // lying on its walls) are cheap to shade and hide little: they stay out of the depth
      // pre-pass and are drawn first, so the walls they lie on are not shaded under them.
      it.prepass = !b.material->unlit;
      it.joinable = joinable;
      joinable = true;
      it.distance = glm::length(b.bounds.center - _camPos);
      AddItem(it);
      count = 0;
    };
    // Chunks outside the view and members that dropped out leave gaps; the runs between them
    // are drawn.
    for (const StaticBatcher::Chunk& c : b.chunks) {
      if (!frustum.Intersects(c.bounds)) {
        flush();
        continue;
      }
      if (!_occlusion.Visible(c.bounds)) {
        flush();
        joinable = false;  // nor drawn into the depth pass
        ++_stats.occluded;
        continue;
      }
      for (uint32_t i = c.firstMember; i < c.firstMember + c.memberCount; ++i) {
        const StaticBatcher::Member& m = b.members[i];
        if (!StaticBatcher::MemberValid(m)) {
          flush();
          joinable = false;  // the member that left must not leave its depth behind
          continue;
        }
        if (count == 0) first = m.firstIndex;
        count += m.indexCount;
        ++_stats.renderersDrawn;
      }
    }
    flush();
    if (any) ++_stats.batchesDrawn;
  }
}

// Streams quads of the stream vertex layout (position, normal, uv, colour: 12 floats).
void RenderSystem::AddLineQuads(const std::vector<float>& v, const std::vector<uint32_t>& idx,
                                const Material& m, Item::Pass pass, Stats::Kind kind) {
  if (idx.empty()) return;
  const uint32_t base = StreamBase(), firstIndex = static_cast<uint32_t>(_streamIndices.size());
  _streamVertices.insert(_streamVertices.end(), v.begin(), v.end());
  for (uint32_t i : idx) _streamIndices.push_back(base + i);
  Item it = MakeItem(_lineVao, &m, AddBlock(&m, Mat4(1)), firstIndex,
                     static_cast<uint32_t>(idx.size()), kind);
  it.pass = pass;
  AddItem(it);
}

void RenderSystem::AddLines(const std::vector<LineRenderer*>& lines, const Vec3& camPos) {
  std::vector<float> v;
  std::vector<uint32_t> idx;
  for (LineRenderer* l : lines) {
    std::vector<Vec3> pts = l->WorldPositions();
    if (pts.size() < 2) continue;
    v.clear();
    idx.clear();
    Color mc = l->sharedMaterial() ? l->sharedMaterial()->color() : Color::White();
    for (size_t i = 0; i < pts.size(); ++i) {
      float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
      Vec3 dir = pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0];
      Vec3 side = glm::cross(dir, camPos - pts[i]);
      side = glm::length(side) > 1e-6f ? glm::normalize(side) : Vec3(1, 0, 0);
      float w = math::Lerp(l->startWidth, l->endWidth, t) * 0.5f;
      Color c(math::Lerp(l->startColor.r, l->endColor.r, t) * mc.r,
              math::Lerp(l->startColor.g, l->endColor.g, t) * mc.g,
              math::Lerp(l->startColor.b, l->endColor.b, t) * mc.b,
              math::Lerp(l->startColor.a, l->endColor.a, t) * mc.a);
      for (float s : {-1.f, 1.f}) {
        Vec3 p = pts[i] + side * w * s;
        v.insert(v.end(), {p.x, p.y, p.z, 0, 1, 0, 0, 0, c.r, c.g, c.b, c.a});
      }
      if (i + 1 < pts.size()) {
        uint32_t a = static_cast<uint32_t>(i * 2);
        idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
      }
    }
    Material unlit;
    unlit.unlit = true;
    if (l->sharedMaterial()) unlit.mainTexture = l->sharedMaterial()->mainTexture;
    AddLineQuads(v, idx, unlit, Item::kLines, Stats::kLine);
  }
}

void RenderSystem::AddDebugLines(const Vec3& camPos) {
  const DebugLines* debug = _engine.GetSystem<DebugLines>();
  if (!debug || !debug->enabled() || debug->size() == 0) return;
  // All segments as thin camera-facing quads in one draw, on top of the scene's depth.
  std::vector<float> v;
  std::vector<uint32_t> idx;
  v.reserve(debug->size() * 48);
  idx.reserve(debug->size() * 6);
  debug->ForEach([&](const DebugLine& l) {
    Vec3 dir = l.to - l.from;
    Vec3 side = glm::cross(dir, camPos - l.from);
    if (glm::length(side) < 1e-6f) return;
    side = glm::normalize(side) * (0.02f + 0.002f * glm::length(camPos - l.from));
    uint32_t a = static_cast<uint32_t>(v.size() / 12);
    for (const Vec3& p : {l.from - side, l.from + side, l.to - side, l.to + side}) {
      v.insert(v.end(), {p.x, p.y, p.z, 0, 1, 0, 0, 0, l.color.r, l.color.g, l.color.b, l.color.a});
    }
    idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  });
  Material unlit;
  unlit.unlit = true;
  AddLineQuads(v, idx, unlit, Item::kDebug, Stats::kDebug);
}

void RenderSystem::DrawItem(const Item& it, bool depthOnly) {
  glUseProgram(depthOnly ? (it.skinned ? _skinnedDepth : _depth) : it.skinned ? _skinned : _lit);
  glBindBufferRange(GL_UNIFORM_BUFFER, kDrawBinding, _drawUbo, it.block, it.blockSize);
  glBindVertexArray(it.vao);
  if (!depthOnly) glBindTexture(GL_TEXTURE_2D, it.texture);
  glDrawElements(
      GL_TRIANGLES, static_cast<GLsizei>(it.count), GL_UNSIGNED_INT,
      reinterpret_cast<const void*>(static_cast<uintptr_t>(it.first) * sizeof(uint32_t)));
  if (!depthOnly) CountDraw(static_cast<int>(it.count / 3), it.kind);
}

void RenderSystem::FrameList::Clear() {
  meshes.clear();
  shared.clear();
  merged.clear();
  lines.clear();
  transparent.clear();
  depthPass = false;
  prepass.clear();
  opaque.clear();
  city.clear();
  lineItems.clear();
  transparentItems.clear();
  debug.clear();
}

void RenderSystem::Render() {
  if (!_drawing) return;
  // The frame's time, and its counters started afresh (a frame left undrawn keeps the last).
  uint64_t now = SDL_GetPerformanceCounter();
  if (_lastTicks) {
    _stats.frameMs = static_cast<float>(static_cast<double>(now - _lastTicks) * 1000.0 /
                                        static_cast<double>(SDL_GetPerformanceFrequency()));
  }
  _lastTicks = now;
  const Stats shown = _stats;
  float frameMs = _stats.frameMs;
  _stats = {};
  _stats.frameMs = frameMs;
  _drewFrame = false;
  if (!EnsurePrograms()) return;
  _meshes.Collect();

  CollectFrame(_frame);
  SortFrame(_frame);
  if (KeepsShownFrame(_frame)) {
    if (_frame.ui) _frame.ui->painter().SetDeferred(false);
    _stats = shown;
    _stats.frameMs = frameMs;
    return;  // the screen keeps the frame it shows
  }
  SubmitFrame(_frame);
  _drawnStats = _stats;
  _backBufferValid = true;
  _drewFrame = true;
}

// What this frame shows: the view and the 3D picture's size, the frame's block (camera, fog,
// lights), the occlusion picture, the city's visible runs (made into items here: culling cuts
// them), the other renderers inside the view and not behind the occluders, and the interface's
// passes (deferred). No GL call but for the scaled target and meshes first seen.
void RenderSystem::CollectFrame(FrameList& f) {
  f.Clear();
  // A tall window draws the game in a landscape band across its middle, black around it; the
  // scene's own size is the band's, smaller still at a render scale below 1.
  f.view = GameView::Of(_width, _height);
  f.boxed = f.view.letterboxed(_width, _height);
  f.cam = Camera::current();
  RenderSettings* settings = _engine.FindObjectOfType<RenderSettings>();
  f.sky = settings ? settings->skyColor : (f.cam ? f.cam->backgroundColor : Color::Black());
  _pointLights = _lightsOverride >= 0 ? _lightsOverride : GraphicsSettings::PointLights();
  const float scale = renderScale();
  const bool scaled = f.cam && _sceneDrawing && scale < 0.999f;
  const GameView& view = f.view;
  _sceneWidth = scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(view.width) * scale)))
                       : view.width;
  _sceneHeight = scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(view.height) * scale)))
                        : view.height;
  // A smaller 3D picture is drawn into its own target and scaled up onto the screen.
  f.toTarget = scaled && EnsureSceneTarget(_sceneWidth, _sceneHeight);
  if (!f.toTarget) {
    _sceneWidth = view.width;
    _sceneHeight = view.height;
  }
  _items.clear();
  _drawData.clear();
  _frameData.clear();
  _streamVertices.clear();
  _streamIndices.clear();

  f.viewProj = Mat4(1);
  f.scene = f.cam && _sceneDrawing;
  if (f.scene) {
    float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);  // of the band
    f.viewProj = f.cam->viewProjection(aspect);
    Frustum frustum(f.viewProj);
    _camPos = f.cam->transform().position();
    BuildFrameBlock(*f.cam, f.viewProj);
    _identityBlock = AddBlock(nullptr, Mat4(1));
    if (_batching && _batchesDirty) RebuildStaticBatches();
    DrawOccluders(frustum, f.viewProj);
    if (_batching) AddBatches(frustum);
    CollectRenderers(f, frustum);
  }
  f.ui = _engine.GetSystem<UiSystem>();
  if (f.ui) {
    f.ui->painter().SetDeferred(true);
    f.ui->Draw(*this, f.cam, f.viewProj);
  }
}

// The registered renderers inside the view and not behind the occluders, into the frame's
// lists by how they are drawn (a static batch's members are its; a merged renderer's parts are
// its). Marks each visible or not.
void RenderSystem::CollectRenderers(FrameList& f, const Frustum& frustum) {
  const Vec3 camPos = _camPos;
  for (auto& ref : _renderers) {
    Renderer* r = ref.get();
    if (!r) continue;
    r->_visible = false;
    if (StaticBatcher::InBatch(*r) && _batching) {
      r->_visible = true;
      continue;
    }
    // A part of a merged renderer: drawn (and marked visible) by it.
    if (Renderer* owner = r->_mergedBy.get(); owner && owner->isActiveAndEnabled()) continue;
    auto* merge = dynamic_cast<MergedRenderer*>(r);
    if (merge && !merge->_built) merge->Build();
    const Bounds bounds = r->bounds();
    if (!frustum.Intersects(bounds)) {
      ++_stats.renderersCulled;
      continue;
    }
    if (!_occlusion.Visible(bounds)) {
      ++_stats.renderersCulled;
      ++_stats.occluded;
      continue;
    }
    r->_visible = true;
    if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
      f.lines.push_back(lr);
      continue;
    }
    if (merge) {
      f.merged.emplace_back(merge, glm::length(bounds.center - camPos));
      ++_stats.renderersDrawn;
      continue;
    }
    auto* mr = static_cast<MeshRenderer*>(r);
    ++_stats.renderersDrawn;
    const bool shares = SharesDraws(*mr);
    if (shares) {
      const Material* m = FirstMaterial(*mr);
      if (!m || !m->transparent) f.shared.push_back(mr);
    } else {
      f.meshes.push_back(mr);
    }
    for (auto& m : mr->sharedMaterials()) {
      if (m && m->transparent) {
        Vec3 d = mr->bounds().center - camPos;
        f.transparent.emplace_back(glm::dot(d, d), mr);
        break;
      }
      if (shares) break;  // only its first material is drawn
    }
  }
}

// The order the frame is drawn in. The collected renderers become items (with their uniform
// blocks and streamed vertices) in an order of their own — opaque meshes as met, small opaque
// meshes by material, merged renderers, lines, transparent ones back to front (small ones of
// one material together where the farthest of them falls), debug lines — and then every item
// is laid out in its pass (SortPasses).
void RenderSystem::SortFrame(FrameList& f) {
  if (f.scene) {
    for (MeshRenderer* mr : f.meshes) AddMesh(*mr, mr->transform().localToWorldMatrix(), false);
    // Small opaque meshes of one material: one draw.
    std::vector<MeshRenderer*>& shared = f.shared;
    std::stable_sort(shared.begin(), shared.end(), [](MeshRenderer* a, MeshRenderer* b) {
      return std::less<const Material*>()(FirstMaterial(*a), FirstMaterial(*b));
    });
    for (size_t i = 0; i < shared.size();) {
      size_t j = i + 1;
      while (j < shared.size() && FirstMaterial(*shared[j]) == FirstMaterial(*shared[i])) ++j;
      AddShared({shared.begin() + static_cast<std::ptrdiff_t>(i),
                 shared.begin() + static_cast<std::ptrdiff_t>(j)},
                false);
      i = j;
    }
    for (auto& [m, distance] : f.merged) AddMerged(*m, distance);
    AddLines(f.lines, _camPos);
    if (!f.transparent.empty()) {
      std::sort(f.transparent.begin(), f.transparent.end(),
                [](auto& a, auto& b) { return a.first > b.first; });
      // Back to front; small meshes of one material (glows, flares) are drawn together, in
      // their own back-to-front order, where the farthest of them falls.
      std::vector<std::vector<MeshRenderer*>> runs;
      std::vector<std::pair<const Material*, size_t>> runOf;  // shared material -> its run
      for (auto& [d, mr] : f.transparent) {
        if (!SharesDraws(*mr)) {
          runs.push_back({mr});
          continue;
        }
        const Material* m = FirstMaterial(*mr);
        auto it = std::find_if(runOf.begin(), runOf.end(), [&](auto& e) { return e.first == m; });
        if (it == runOf.end()) {
          runOf.emplace_back(m, runs.size());
          runs.push_back({mr});
        } else {
          runs[it->second].push_back(mr);
        }
      }
      for (auto& run : runs) AddShared(run, true);
    }
    AddDebugLines(_camPos);
  }
  SortPasses(f);
}

// Every item in its pass, in the order submitted. The city's depth first (no colour, no
// shading), so each of its pixels is shaded once, with the small dynamic things that stand
// close (the hero); then the opaque dynamic things front to back (merged characters grouped by
// program and mesh), which hide the city behind them; then the city, its unlit surfaces before
// its lit ones; lines; transparent ones in the order made (back to front); debug lines.
void RenderSystem::SortPasses(FrameList& f) {
  for (const Item& it : _items) {
    switch (it.pass) {
      case Item::kOpaque:
        (it.city ? f.city : f.opaque).push_back(&it);
        break;
      case Item::kLines:
        f.lineItems.push_back(&it);
        break;
      case Item::kTransparent:
        f.transparentItems.push_back(&it);
        break;
      case Item::kDebug:
        f.debug.push_back(&it);
        break;
    }
  }
  auto byDistance = [](const Item* a, const Item* b) { return a->distance < b->distance; };
  std::stable_sort(f.city.begin(), f.city.end(), byDistance);
  // Merged characters by mesh and texture (instances of one template share both), so most
  // of them bind nothing but their uniform block.
  std::stable_sort(f.opaque.begin(), f.opaque.end(), [](const Item* a, const Item* b) {
    if (a->skinned != b->skinned) return a->skinned < b->skinned;
    if (a->skinned) return std::tie(a->vao, a->texture) < std::tie(b->vao, b->texture);
    return a->distance < b->distance;
  });
  f.depthPass = _depthPrepass && !f.city.empty();
  if (f.depthPass) {
    // What stands close to the camera (the hero) covers much of the screen and much of itself.
    for (const Item* it : f.opaque) {
      if (it->distance < kPrepassNear && it->vao != _lineVao) f.prepass.push_back(*it);
    }
    // Depth needs no material: the runs of one batch are drawn as one where only chunks
    // outside the view lie between them (those fall outside the view anyway).
    std::vector<const Item*> runs;
    for (const Item* it : f.city) {
      if (it->prepass) runs.push_back(it);
    }
    std::stable_sort(runs.begin(), runs.end(), [](const Item* a, const Item* b) {
      return std::tie(a->distance, a->vao, a->first) < std::tie(b->distance, b->vao, b->first);
    });
    for (size_t i = 0; i < runs.size();) {
      Item joined = *runs[i];
      joined.block = _identityBlock;  // depth needs only the (identity) model matrix
      size_t j = i + 1;
      // Runs of one batch (one block) only: between two batches' ranges lie other batches.
      while (j < runs.size() && runs[j]->vao == joined.vao && runs[j]->block == runs[i]->block &&
             runs[j]->joinable && runs[j]->first >= joined.first + joined.count) {
        joined.count = runs[j]->first + runs[j]->count - joined.first;
        ++j;
      }
      f.prepass.push_back(joined);
      i = j;
    }
  }
  // The city's surfaces left out of the pre-pass (see AddBatches) before those in it.
  std::stable_partition(f.city.begin(), f.city.end(), [](const Item* it) { return !it->prepass; });
}

bool RenderSystem::KeepsShownFrame(const FrameList& f) {
  // What the frame would show, as a hash of everything it sends to GL.
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  };
  const uint64_t programs = gl::ProgramEpoch();
  const int sizes[4] = {_width, _height, _sceneWidth, _sceneHeight};
  const size_t drawBytes = _drawData.size();
  mix(&programs, sizeof programs);
  mix(sizes, sizeof sizes);
  mix(&f.sky, sizeof f.sky);
  mix(&f.scene, sizeof f.scene);
  mix(&_depthPrepass, sizeof _depthPrepass);
  mix(_frameData.data(), _frameData.size());
  mix(&drawBytes, sizeof drawBytes);
  for (const Item& it : _items) {
    const uint32_t key[6] = {it.vao,   it.texture,
                             it.block, it.first,
                             it.count, static_cast<uint32_t>(it.pass) | (it.skinned ? 16u : 0u)};
    mix(key, sizeof key);
  }
  const size_t streamFloats = _streamVertices.size();
  mix(&streamFloats, sizeof streamFloats);
  mix(_streamIndices.data(), _streamIndices.size() * sizeof(uint32_t));
  if (f.ui) h = f.ui->painter().PendingHash(h);
  // The draws' blocks and the streamed vertices (all floats) are compared with the frame shown
  // to within what no picture shows: an object turned to the camera every frame comes back
  // within a few float steps of where it was, and must not keep a still screen drawing.
  const bool same = h == _shownHash && NearlyEqual(_drawData, _shownDraw) &&
                    NearlyEqual(_streamVertices, _shownStream);
  if (_skipUnchanged && !_forceDraw && _shownValid && same) return true;
  _shownHash = h;
  _shownDraw = _drawData;
  _shownStream = _streamVertices;
  return false;
}

// The GL calls: the letterbox's black, the 3D picture (into the scaled target, then blitted up
// to the view), the interface over it at full resolution.
void RenderSystem::SubmitFrame(const FrameList& f) {
  const GameView& view = f.view;
  glDepthMask(GL_TRUE);
  if (f.boxed) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _width, _height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, f.toTarget ? _sceneFbo : 0);
  if (f.toTarget) {
    if (f.boxed) glDisable(GL_SCISSOR_TEST);  // the target is the scene's own size
    glViewport(0, 0, _sceneWidth, _sceneHeight);
  } else {
    glViewport(view.x, view.y, view.width, view.height);
  }
  glClearColor(f.sky.r, f.sky.g, f.sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (f.scene) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    SubmitPasses(f);
  }
  if (f.toTarget) {
    // Depth too when world-space interface (health bars) is to be hidden behind the city.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const int x1 = view.x + view.width, y1 = view.y + view.height;
    glBlitFramebuffer(0, 0, _sceneWidth, _sceneHeight, view.x, view.y, x1, y1, GL_COLOR_BUFFER_BIT,
                      gl::FragmentCounting() ? GL_NEAREST : GL_LINEAR);
    if (f.ui && f.ui->painter().PendingDepthTest())
      glBlitFramebuffer(0, 0, _sceneWidth, _sceneHeight, view.x, view.y, x1, y1,
                        GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (f.boxed) glEnable(GL_SCISSOR_TEST);
  }
  // The UI's screen is the band too (UiSystem takes the same GameView).
  glViewport(view.x, view.y, view.width, view.height);
  if (f.ui) {
    f.ui->painter().Submit();
    f.ui->painter().SetDeferred(false);
  }
  if (f.boxed) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, _width, _height);
  }
}

// The 3D's passes in the order SortPasses laid them out, after one upload each of the frame's
// block, the draws' blocks and the streamed vertices.
void RenderSystem::SubmitPasses(const FrameList& f) {
  glBindBuffer(GL_UNIFORM_BUFFER, _frameUbo);
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(_frameData.size()), _frameData.data(),
               GL_STREAM_DRAW);
  glBindBufferRange(GL_UNIFORM_BUFFER, kFrameBinding, _frameUbo, 0,
                    static_cast<GLsizeiptr>(_frameData.size()));
  if (!_drawData.empty()) {
    glBindBuffer(GL_UNIFORM_BUFFER, _drawUbo);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(_drawData.size()), _drawData.data(),
                 GL_STREAM_DRAW);
  }
  if (!_streamIndices.empty()) {
    glBindVertexArray(_lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, _lineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_streamVertices.size() * sizeof(float)),
                 _streamVertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(_streamIndices.size() * sizeof(uint32_t)),
                 _streamIndices.data(), GL_STREAM_DRAW);
  }
  if (f.depthPass) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const Item& it : f.prepass) DrawItem(it, true);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  for (const Item* it : f.opaque) DrawItem(*it, false);
  for (const Item* it : f.city) DrawItem(*it, false);
  if (!f.lineItems.empty()) {
    glDisable(GL_CULL_FACE);
    for (const Item* it : f.lineItems) DrawItem(*it, false);
    glEnable(GL_CULL_FACE);
  }
  if (!f.transparentItems.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item* it : f.transparentItems) DrawItem(*it, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  if (!f.debug.empty()) {
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_ALWAYS);
    for (const Item* it : f.debug) DrawItem(*it, false);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
  }
}

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!_backBufferValid) {
    // A picture is asked for: drawn even while frames are not (SetDrawing(false)), and even
    // when it would show what the screen shows.
    const bool drawing = _drawing;
    _drawing = true;
    _forceDraw = true;
    Render();
    _forceDraw = false;
    _drawing = drawing;
  }
  if (!_backBufferValid) return false;
  width = _width;
  height = _height;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL reads bottom row first; pictures are stored top first.
  rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::copy_n(
        raw.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row), row,
        rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row));
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

// May draw a whole frame through ReadPixels. The result is false both when there is no frame and
// when writing the file fails.
bool RenderSystem::Screenshot(const std::string& pngPath) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) {
    Log::Error("screenshot: no frame to save to '" + pngPath + "'");
    return false;
  }
  return ImageFile::WritePng(pngPath, w, h, px);
}

}  // namespace vigil
