#include "platform/render/RenderSystem.h"

#include "platform/render/GameView.h"

#include "platform/physics/DebugLines.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <functional>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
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

const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
#ifdef SKINNED
// Merged characters: (bone, part slot) per vertex; bones' world matrices and parts' colours.
layout(location = 4) in vec2 aSkin;
uniform mat4 uBones[32];
uniform vec4 uPartColor[48];
#endif
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uTexST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vUnlit;
void main() {
  vUnlit = 0.0;
#ifdef SKINNED
  mat4 bone = uBones[int(aSkin.x + 0.5)];
  vec4 part = uPartColor[int(aSkin.y + 0.5)];
  vec4 w = bone * vec4(aPos, 1.0);
  vNormal = mat3(bone) * aNormal;
  // Slot alpha: 1 lit, 2 unlit (lamps merged with the body they sit in), -1 switched off.
  vColor = vec4(aColor.rgb * part.rgb, aColor.a);
  vUnlit = part.a > 1.5 ? 1.0 : 0.0;
#else
  vec4 w = uModel * vec4(aPos, 1.0);
  vNormal = uNormalMat * aNormal;
  vColor = aColor;
#endif
  vWorld = w.xyz;
  vUv = aUv * uTexST.xy + uTexST.zw;
  gl_Position = uViewProj * w;
#ifdef SKINNED
  // A part that is switched off: all its corners on one point outside the view.
  if (part.a < 0.0) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
#endif
}
)";

const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vUnlit;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uUnlit;
uniform vec3 uAmbient;
uniform vec3 uMoonDir;
uniform vec3 uMoonColor;
uniform int uPointCount;
uniform vec4 uPointPos[8];
uniform vec3 uPointColor[8];
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
  vec4 base = texture(uMainTex, vec2(vUv.x, 1.0 - vUv.y)) * uColor * vColor;
  vec3 c;
  if (uUnlit == 1 || vUnlit > 0.5) {
    c = base.rgb + uEmission;
  } else {
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient + uMoonColor * max(dot(n, -uMoonDir), 0.0);
    for (int i = 0; i < 8; ++i) {
      if (i >= uPointCount) break;
      vec3 d = uPointPos[i].xyz - vWorld;
      float dist = length(d);
      float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
      light += uPointColor[i] * att * att * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
    c = base.rgb * light + uEmission;
  }
  float fd = length(vWorld - uCameraPos) * uFogDensity;
  c = mix(uFogColor, c, exp(-fd * fd));
  fragColor = vec4(c, base.a);
}
)";

struct PointLight {
  Vec3 pos;
  float range;
  Vec3 color;
  float dist2;
};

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
  if (_programEpoch == gl::Epoch()) {
    if (_lit) glDeleteProgram(_lit);
    if (_skinned) glDeleteProgram(_skinned);
    if (_lineVao) glDeleteVertexArrays(1, &_lineVao);
    if (_lineVbo) glDeleteBuffers(1, &_lineVbo);
    if (_lineIbo) glDeleteBuffers(1, &_lineIbo);
  }
}

void RenderSystem::Add(Renderer* r) {
  if (r->_registry >= 0) return;
  r->_registry = static_cast<int>(_renderers.size());
  _renderers.emplace_back(r);
  if (r->gameObject().isStatic()) _batchesDirty = true;
}

void RenderSystem::Remove(Renderer* r) {
  int i = r->_registry;
  if (i < 0 || i >= static_cast<int>(_renderers.size())) return;
  _renderers[static_cast<size_t>(i)] = _renderers.back();
  if (Renderer* moved = _renderers[static_cast<size_t>(i)].get()) moved->_registry = i;
  _renderers.pop_back();
  r->_registry = -1;
}

void RenderSystem::SetScreenSize(int width, int height) {
  _width = std::max(width, 1);
  _height = std::max(height, 1);
  _backBufferValid = false;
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
}

void RenderSystem::ContextLost() {
  _meshes.Forget();
  _lit = _skinned = 0;
  _lineVao = _lineVbo = _lineIbo = 0;
  _programEpoch = 0;
  _backBufferValid = false;
}

bool RenderSystem::EnsurePrograms() {
  if (_programEpoch == gl::Epoch() && _lit) return true;
  if (_programFailed) return false;
  std::string err;
  _lit = gl::BuildProgram(kLitVertex, kLitFragment, err);
  std::string skinnedVertex = kLitVertex;
  skinnedVertex.insert(skinnedVertex.find('\n') + 1, "#define SKINNED 1\n");
  if (_lit) _skinned = gl::BuildProgram(skinnedVertex.c_str(), kLitFragment, err);
  if (!_lit || !_skinned) {
    Log::Error("renderer: " + err);
    _programFailed = true;
    return false;
  }
  auto uniforms = [](GLuint prog) {
    auto loc = [&](const char* n) { return glGetUniformLocation(prog, n); };
    return Uniforms{loc("uModel"),      loc("uViewProj"),  loc("uNormalMat"),  loc("uTexST"),
                    loc("uMainTex"),    loc("uColor"),     loc("uEmission"),   loc("uUnlit"),
                    loc("uAmbient"),    loc("uMoonDir"),   loc("uMoonColor"),  loc("uPointCount"),
                    loc("uPointPos"),   loc("uPointColor"), loc("uCameraPos"), loc("uFogColor"),
                    loc("uFogDensity"), loc("uBones"),     loc("uPartColor")};
  };
  _litU = uniforms(_lit);
  _skinnedU = uniforms(_skinned);
  _u = _litU;
  glGenVertexArrays(1, &_lineVao);
  glGenBuffers(1, &_lineVbo);
  glGenBuffers(1, &_lineIbo);
  _programEpoch = gl::Epoch();
  return true;
}

void RenderSystem::UseProgram(bool skinned) {
  glUseProgram(skinned ? _skinned : _lit);
  _u = skinned ? _skinnedU : _litU;
}

const char* RenderSystem::Stats::KindName(int kind) {
  static const char* const kNames[kKinds] = {"static batches", "meshes",      "merged",
                                             "lines",          "transparent", "debug lines",
                                             "interface"};
  return kind >= 0 && kind < kKinds ? kNames[kind] : "?";
}

void RenderSystem::CountDraw(int triangles, bool ui) {
  CountDraw(triangles, ui ? Stats::kInterface : Stats::kMesh);
}

void RenderSystem::CountDraw(int triangles, Stats::Kind kind) {
  ++_stats.drawCalls;
  _stats.triangles += triangles;
  ++_stats.callsByKind[kind];
  if (kind == Stats::kInterface) ++_stats.uiDrawCalls;
}

void RenderSystem::SetMaterialUniforms(const Material* m, const Mat4& model) {
  static const Material kDefault;
  if (!m) m = &kDefault;
  glUniformMatrix4fv(_u.model, 1, GL_FALSE, &model[0][0]);
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix3fv(_u.normalMat, 1, GL_FALSE, &nm[0][0]);
  Vec4 st(m->mainTextureScale, m->mainTextureOffset);
  glUniform4fv(_u.texST, 1, &st[0]);
  Vec4 c = m->color().vec();
  glUniform4fv(_u.color, 1, &c[0]);
  Color e = m->GetColor("_EmissionColor");
  glUniform3f(_u.emission, e.r, e.g, e.b);
  glUniform1i(_u.unlit, m->unlit ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, (m->mainTexture ? m->mainTexture : Texture::White())->glName());
}

void RenderSystem::SetFrameUniforms(Camera& cam, const Mat4& viewProj) {
  glUniformMatrix4fv(_u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform1i(_u.mainTex, 0);
  Vec3 camPos = cam.transform().position();
  glUniform3fv(_u.cameraPos, 1, &camPos[0]);
  RenderSettings* settings = _engine.FindObjectOfType<RenderSettings>();
  Color amb = settings ? settings->ambientColor : Color(0.25f, 0.25f, 0.3f);
  glUniform3f(_u.ambient, amb.r, amb.g, amb.b);
  Color fog = settings ? settings->fogColor : Color::Black();
  glUniform3f(_u.fogColor, fog.r, fog.g, fog.b);
  glUniform1f(_u.fogDensity, settings && settings->fog ? settings->fogDensity : 0.f);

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
  // The nearest street lights light the view; far ones are lost in the fog anyway.
  size_t n = std::min(points.size(), static_cast<size_t>(kMaxPointLights));
  std::partial_sort(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n), points.end(),
                    [](const PointLight& a, const PointLight& b) { return a.dist2 < b.dist2; });
  Vec4 pos[kMaxPointLights];
  Vec3 col[kMaxPointLights];
  for (size_t i = 0; i < n; ++i) {
    pos[i] = Vec4(points[i].pos, points[i].range);
    col[i] = points[i].color;
  }
  glUniform1i(_u.pointCount, static_cast<int>(n));
  if (n > 0) {
    glUniform4fv(_u.pointPos, static_cast<GLsizei>(n), &pos[0][0]);
    glUniform3fv(_u.pointColor, static_cast<GLsizei>(n), &col[0][0]);
  }
  glUniform3fv(_u.moonDir, 1, &moonDir[0]);
  glUniform3fv(_u.moonColor, 1, &moonColor[0]);
}

void RenderSystem::DrawMesh(const MeshRenderer& r, const Mat4& model, bool transparentPass) {
  const GpuMesh* g = _meshes.Get(r.mesh());
  if (!g) return;
  const MeshData& m = *r.mesh();
  glBindVertexArray(g->vao);
  size_t subCount = m.subMeshes.empty() ? 1 : m.subMeshes.size();
  const auto& mats = r.sharedMaterials();
  for (size_t s = 0; s < subCount; ++s) {
    const Material* mat = mats.empty() ? nullptr : mats[std::min(s, mats.size() - 1)].get();
    bool transparent = mat && mat->transparent;
    if (transparent != transparentPass) continue;
    uint32_t first = m.subMeshes.empty() ? 0 : m.subMeshes[s].firstIndex;
    uint32_t count = m.subMeshes.empty() ? g->indexCount : m.subMeshes[s].indexCount;
    SetMaterialUniforms(mat, model);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
    CountDraw(static_cast<int>(count / 3), transparentPass ? Stats::kTransparent : Stats::kMesh);
  }
}

bool RenderSystem::SharesDraws(const MeshRenderer& r) const {
  const MeshHandle& m = r.mesh();
  // Static meshes are the static batcher's (and drawn one by one with batching off).
  return _sharedDraws && !r.gameObject().isStatic() && m && m->subMeshes.size() <= 1 && !m->positions.empty() &&
         m->positions.size() <= kSharedDrawVertices;
}

const Material* RenderSystem::FirstMaterial(const MeshRenderer& r) {
  return r.sharedMaterials().empty() ? nullptr : r.sharedMaterials()[0].get();
}

void RenderSystem::DrawShared(const std::vector<MeshRenderer*>& run, bool transparentPass) {
  if (run.empty()) return;
  const Material* mat = FirstMaterial(*run[0]);
  if (run.size() == 1) {
    DrawMesh(*run[0], run[0]->transform().localToWorldMatrix(), transparentPass);
    return;
  }
  // Every member's vertices in world space, one after another, in the order given.
  _sharedVertices.clear();
  _sharedIndices.clear();
  for (const MeshRenderer* r : run) {
    const MeshData& m = *r->mesh();
    const Mat4 model = r->transform().localToWorldMatrix();
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    const uint32_t base = static_cast<uint32_t>(_sharedVertices.size() / 12);
    for (size_t i = 0; i < m.positions.size(); ++i) {
      const Vec3 p = Vec3(model * Vec4(m.positions[i], 1));
      const Vec3 n = nm * (i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0));
      const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
      const Vec4 c = i < m.colors.size() ? m.colors[i] : Vec4(1);
      _sharedVertices.insert(_sharedVertices.end(),
                             {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.x, c.y, c.z, c.w});
    }
    const uint32_t first = m.subMeshes.empty() ? 0 : m.subMeshes[0].firstIndex;
    const uint32_t count = m.subMeshes.empty() ? static_cast<uint32_t>(m.indices.size())
                                               : m.subMeshes[0].indexCount;
    for (uint32_t i = first; i < first + count && i < m.indices.size(); ++i)
      _sharedIndices.push_back(base + m.indices[i]);
  }
  if (_sharedIndices.empty()) return;
  UploadLineMesh(_sharedVertices, _sharedIndices);
  SetMaterialUniforms(mat, Mat4(1));
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_sharedIndices.size()), GL_UNSIGNED_INT,
                 nullptr);
  CountDraw(static_cast<int>(_sharedIndices.size() / 3),
            transparentPass ? Stats::kTransparent : Stats::kMesh);
}

void RenderSystem::DrawMerged(MergedRenderer& m, float distance) {
  if (!m.StillValid() && !m.Build()) return;
  const int level = m.LevelAt(distance);
  m._lastLevel = level;
  Mat4 bones[MergedRenderer::kMaxBones];
  const size_t boneCount = std::min<size_t>(m._bones.size(), MergedRenderer::kMaxBones);
  for (size_t i = 0; i < boneCount; ++i) {
    const Transform* b = m._bones[i].get();
    bones[i] = b ? b->localToWorldMatrix() : Mat4(0);
  }
  glUniformMatrix4fv(_u.bones, static_cast<GLsizei>(boneCount), GL_FALSE, &bones[0][0][0]);
  Vec4 colors[MergedRenderer::kMaxParts];
  for (MergedRenderer::Group& g : m._groups) {
    const SkinnedMeshHandle& mesh = m.Level(g, level);
    const GpuMesh* gpu = _meshes.Get(mesh, &mesh->skin);
    if (!gpu) continue;
    const size_t n = m.PartColors(g, colors);
    glUniform4fv(_u.partColor, static_cast<GLsizei>(n), &colors[0][0]);
    glBindVertexArray(gpu->vao);
    SetMaterialUniforms(g.look.get(), Mat4(1));
    glUniform4f(_u.color, 1, 1, 1, 1);  // each part's colour (and lit or not) is in its slot
    glUniform1i(_u.unlit, 0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(gpu->indexCount), GL_UNSIGNED_INT, nullptr);
    CountDraw(static_cast<int>(gpu->indexCount / 3), Stats::kMerged);
  }
}

void RenderSystem::DrawBatches(const Frustum& frustum) {
  const Mat4 identity(1);
  for (const auto& b : _batcher.batches()) {
    if (!frustum.Intersects(b.bounds)) continue;
    const GpuMesh* g = _meshes.Get(b.mesh);
    if (!g) continue;
    bool bound = false;
    uint32_t first = 0, count = 0;  // the run of indices waiting to be drawn
    auto flush = [&] {
      if (count == 0) return;
      if (!bound) {
        glBindVertexArray(g->vao);
        SetMaterialUniforms(b.material.get(), identity);
        bound = true;
      }
      glDrawElements(
          GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
          reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
      CountDraw(static_cast<int>(count / 3), Stats::kBatch);
      count = 0;
    };
    // Chunks outside the view and members that dropped out leave gaps; the runs between them
    // are drawn.
    for (const StaticBatcher::Chunk& c : b.chunks) {
      if (!frustum.Intersects(c.bounds)) {
        flush();
        continue;
      }
      for (uint32_t i = c.firstMember; i < c.firstMember + c.memberCount; ++i) {
        const StaticBatcher::Member& m = b.members[i];
        if (!StaticBatcher::MemberValid(m)) {
          flush();
          continue;
        }
        if (count == 0) first = m.firstIndex;
        count += m.indexCount;
        ++_stats.renderersDrawn;
      }
    }
    flush();
    if (bound) ++_stats.batchesDrawn;
  }
}

// Streams quads of the line vertex layout (position, normal, uv, colour: 12 floats) into the
// shared line buffers and leaves them bound for one draw.
void RenderSystem::UploadLineMesh(const std::vector<float>& v, const std::vector<uint32_t>& idx) {
  glBindVertexArray(_lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, _lineVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
  const GLint sizes[4] = {3, 3, 2, 4};
  size_t offset = 0;
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, 12 * sizeof(float), reinterpret_cast<const void*>(offset));
    offset += static_cast<size_t>(sizes[a]) * sizeof(float);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _lineIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STREAM_DRAW);
}

void RenderSystem::DrawLines(const std::vector<LineRenderer*>& lines, const Vec3& camPos) {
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
    UploadLineMesh(v, idx);
    Material unlit;
    unlit.unlit = true;
    if (l->sharedMaterial()) unlit.mainTexture = l->sharedMaterial()->mainTexture;
    SetMaterialUniforms(&unlit, Mat4(1));
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
    glEnable(GL_CULL_FACE);
    CountDraw(static_cast<int>(idx.size() / 3), Stats::kLine);
  }
}

void RenderSystem::DrawDebugLines(const Vec3& camPos) {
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
  if (idx.empty()) return;
  UploadLineMesh(v, idx);
  Material unlit;
  unlit.unlit = true;
  SetMaterialUniforms(&unlit, Mat4(1));
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_ALWAYS);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  CountDraw(static_cast<int>(idx.size() / 3), Stats::kDebug);
}

void RenderSystem::Render() {
  if (!_drawing) return;
  uint64_t now = SDL_GetPerformanceCounter();
  if (_lastTicks) {
    _stats.frameMs = static_cast<float>(static_cast<double>(now - _lastTicks) * 1000.0 /
                                        static_cast<double>(SDL_GetPerformanceFrequency()));
  }
  _lastTicks = now;
  float frameMs = _stats.frameMs;
  _stats = {};
  _stats.frameMs = frameMs;
  if (Input::GetKeyDown(Key::F3)) _overlay = !_overlay;
  if (!EnsurePrograms()) return;
  _meshes.Collect();

  // A tall window draws the game in a landscape band across its middle, black around it.
  const GameView view = GameView::Of(_width, _height);
  const bool boxed = view.letterboxed(_width, _height);
  glViewport(0, 0, _width, _height);
  glDepthMask(GL_TRUE);
  if (boxed) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    glViewport(view.x, view.y, view.width, view.height);
  }
  Camera* cam = Camera::current();
  RenderSettings* settings = _engine.FindObjectOfType<RenderSettings>();
  Color sky = settings ? settings->skyColor : (cam ? cam->backgroundColor : Color::Black());
  glClearColor(sky.r, sky.g, sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  Mat4 viewProj(1);
  if (cam) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
    viewProj = cam->viewProjection(aspect);
    Frustum frustum(viewProj);
    UseProgram(false);
    SetFrameUniforms(*cam, viewProj);
    if (_batching && _batchesDirty) RebuildStaticBatches();
    if (_batching) DrawBatches(frustum);

    std::vector<LineRenderer*> lines;
    std::vector<std::pair<float, MeshRenderer*>> transparent;
    std::vector<std::pair<MergedRenderer*, float>> merged;
    std::vector<MeshRenderer*> shared;  // small meshes drawn together by material
    Vec3 camPos = cam->transform().position();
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
      r->_visible = true;
      if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
        lines.push_back(lr);
        continue;
      }
      if (merge) {
        merged.emplace_back(merge, glm::length(bounds.center - camPos));
        ++_stats.renderersDrawn;
        continue;
      }
      auto* mr = static_cast<MeshRenderer*>(r);
      ++_stats.renderersDrawn;
      const bool shares = SharesDraws(*mr);
      if (shares) {
        const Material* m = FirstMaterial(*mr);
        if (!m || !m->transparent) shared.push_back(mr);
      } else {
        DrawMesh(*mr, mr->transform().localToWorldMatrix(), false);
      }
      for (auto& m : mr->sharedMaterials()) {
        if (m && m->transparent) {
          Vec3 d = mr->bounds().center - camPos;
          transparent.emplace_back(glm::dot(d, d), mr);
          break;
        }
        if (shares) break;  // only its first material is drawn
      }
    }
    // Small opaque meshes of one material: one draw.
    std::stable_sort(shared.begin(), shared.end(), [](MeshRenderer* a, MeshRenderer* b) {
      return std::less<const Material*>()(FirstMaterial(*a), FirstMaterial(*b));
    });
    for (size_t i = 0; i < shared.size();) {
      size_t j = i + 1;
      while (j < shared.size() && FirstMaterial(*shared[j]) == FirstMaterial(*shared[i])) ++j;
      DrawShared({shared.begin() + static_cast<std::ptrdiff_t>(i),
                  shared.begin() + static_cast<std::ptrdiff_t>(j)},
                 false);
      i = j;
    }
    if (!merged.empty()) {
      UseProgram(true);
      SetFrameUniforms(*cam, viewProj);
      for (auto& [m, distance] : merged) DrawMerged(*m, distance);
      UseProgram(false);
    }
    DrawLines(lines, camPos);
    if (!transparent.empty()) {
      std::sort(transparent.begin(), transparent.end(),
                [](auto& a, auto& b) { return a.first > b.first; });
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      // Back to front; small meshes of one material (glows, flares) are drawn together, in
      // their own back-to-front order, where the farthest of them falls.
      std::vector<std::vector<MeshRenderer*>> runs;
      std::vector<std::pair<const Material*, size_t>> runOf;  // shared material -> its run
      for (auto& [d, mr] : transparent) {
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
      for (auto& run : runs) DrawShared(run, true);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    DrawDebugLines(camPos);
    glBindVertexArray(0);
  }
  // The UI's screen is the band too (UiSystem takes the same GameView).
  if (auto* ui = _engine.GetSystem<UiSystem>()) ui->Draw(*this, cam, viewProj);
  if (boxed) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, _width, _height);
  }
  _backBufferValid = true;
}

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!_backBufferValid) Render();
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
