/*
 * Gathers textured, coloured triangles into passes and draws them through GLES. Begin opens a
 * pass, Triangles (called directly or through Quad and Label) appends vertices, and a change of
 * texture or matrix closes the current batch through Flush. End hands the pass to Execute at once
 * or, when deferred, parks it until Submit. Execute reads the pass from the same members that
 * Begin and Triangles fill, so Submit must not run between a Begin and its End.
 */
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/TextLayout.h"

namespace vigil {

namespace {
// The literal opens directly with #version, as GLSL ES wants that directive on the first line. The
// fixed locations match the attribute pointers set in EnsureProgram.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  fragColor = texture(uTex, vUv) * vColor;
#ifdef COUNTING
  fragColor = vec4(1.0, 0.0, 0.0, 0.0) / 255.0;  // fragments shaded (render_bench)
#endif
}
)";
}  // namespace

// GL names are deleted only while the context they were made in is current; after a context change
// the same numbers may belong to other objects.
UiPainter::~UiPainter() {
  if (_epoch == gl::Epoch()) {
    if (_program) glDeleteProgram(_program);
    for (Slot& s : _slots) {
      if (s.vao) glDeleteVertexArrays(1, &s.vao);
      if (s.vbo) glDeleteBuffers(1, &s.vbo);
    }
  }
}

// Rebuilds the program when the program epoch has moved, and the vertex buffers too when the
// context is new. A failed build is remembered, so the error is logged once and not on each Begin.
bool UiPainter::EnsureProgram() {
  if (_programEpoch == gl::ProgramEpoch() && _program) return true;
  if (_failed) return false;
  const bool newContext = _epoch != gl::Epoch();
  if (_program && !newContext) glDeleteProgram(_program);  // fragment counting switched
  std::string err;
  _program = gl::BuildProgram(kVertex, kFragment, err);
  if (!_program) {
    Log::Error("interface painter: " + err);
    _failed = true;
    return false;
  }
  _uMatrix = glGetUniformLocation(_program, "uMatrix");
  _uTex = glGetUniformLocation(_program, "uTex");
  glUseProgram(_program);
  glUniform1i(_uTex, 0);
  _programEpoch = gl::ProgramEpoch();
  // A program rebuilt in the same context keeps the slots, since the shader's attribute locations
  // are fixed. Resetting a slot also empties `sent`, which forces the first upload into the new
  // buffer.
  if (newContext) {
    for (Slot& slot : _slots) {
      slot = Slot{};
      glGenVertexArrays(1, &slot.vao);
      glGenBuffers(1, &slot.vbo);
      glBindVertexArray(slot.vao);
      glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
      // A vertex is nine floats, 36 bytes: position at byte 0, texture coordinates at 12, colour
      // at 20. A change to Vertex needs the same change here.
      const GLsizei stride = sizeof(Vertex);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(3 * sizeof(float)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(5 * sizeof(float)));
    }
    glBindVertexArray(0);
    _epoch = gl::Epoch();
  }
  // The new program holds no matrix yet, so Execute must send one even if it equals the last one
  // uploaded.
  _matrixSet = false;
  return true;
}

// Drops the names without deleting them, for when their context is already gone.
void UiPainter::ForgetGl() {
  _program = 0;
  for (Slot& slot : _slots) slot = Slot{};
  _epoch = _programEpoch = 0;
  _fonts.ForgetGl();
}

bool UiPainter::Begin(const Mat4& matrix, bool depthTest, RenderSystem* counter, int slot) {
  _counter = counter;
  if (!EnsureProgram()) return false;
  _slot = std::clamp(slot, 0, kSlots - 1);
  _texture = 0;
  _verts.clear();
  _batches.clear();
  _matrices.clear();
  SetMatrix(matrix, depthTest);
  return true;
}

void UiPainter::SetMatrix(const Mat4& matrix, bool depthTest) {
  // Must come first: the batch being closed records the index of the latest matrix and the depth
  // flag that were in force while it was filled.
  Flush();
  _matrices.push_back(matrix);
  _depthTest = depthTest;
}

// Ends the batch being filled (its vertices stay in the pass's array).
void UiPainter::Flush() {
  // Batches lie end to end in the vertex array: after a batch with first 0 and count 6, an array
  // of 18 vertices gives first 6 and count 12.
  const uint32_t first = _batches.empty() ? 0 : _batches.back().first + _batches.back().count;
  const uint32_t count = static_cast<uint32_t>(_verts.size()) - first;
  if (count == 0 || _matrices.empty()) return;
  _batches.push_back({_texture, first, count, static_cast<int>(_matrices.size()) - 1, _depthTest});
}

void UiPainter::End() {
  Flush();
  if (_batches.empty()) return;
  if (_deferred) {  // kept until Submit
    _pending.push_back(
        {std::move(_verts), std::move(_batches), std::move(_matrices), _slot, _counter});
    // A moved-from vector has no guaranteed content, so the arrays are cleared before they are
    // used again.
    _verts.clear();
    _batches.clear();
    _matrices.clear();
    return;
  }
  Execute();
}

// Switching deferral off discards the passes not yet submitted.
void UiPainter::SetDeferred(bool on) {
  _deferred = on;
  if (!on) _pending.clear();
}

uint64_t UiPainter::PendingHash(uint64_t h) const {
  auto mix = [&h](const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  };
  for (const Pass& p : _pending) {
    mix(p.verts.data(), p.verts.size() * sizeof(Vertex));
    // The fields are hashed one by one because the padding bytes after `depthTest` are
    // indeterminate and could make equal frames hash differently.
    for (const Batch& b : p.batches) {
      mix(&b.texture, sizeof b.texture);
      mix(&b.count, sizeof b.count);
      mix(&b.depthTest, sizeof b.depthTest);
    }
    mix(p.matrices.data(), p.matrices.size() * sizeof(Mat4));
  }
  return h;
}

void UiPainter::Submit() {
  // Passes are drawn in the order they ended. The program and buffers are the ones Begin prepared;
  // nothing is rebuilt here.
  std::vector<Pass> pending = std::move(_pending);
  _pending.clear();
  for (Pass& p : pending) {
    _verts = std::move(p.verts);
    _batches = std::move(p.batches);
    _matrices = std::move(p.matrices);
    _slot = p.slot;
    _counter = p.counter;
    Execute();
  }
  _verts.clear();
  _batches.clear();
  _matrices.clear();
}

void UiPainter::Execute() {
  Slot& slot = _slots[static_cast<size_t>(_slot)];
  glUseProgram(_program);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor so that it adds up as coverage: alpha 0.5 over an opaque
  // target leaves 0.5 + 0.5 * 1 = 1, where SRC_ALPHA would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(slot.vao);
  // The vertices go to the GPU only when they differ from the ones this pass drew last time.
  const size_t bytes = _verts.size() * sizeof(Vertex);
  // Sizes are compared first, so memcmp never reads past the kept copy.
  if (slot.sent.size() != bytes || std::memcmp(slot.sent.data(), _verts.data(), bytes) != 0) {
    glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), _verts.data(), GL_STREAM_DRAW);
    slot.sent.assign(reinterpret_cast<const uint8_t*>(_verts.data()),
                     reinterpret_cast<const uint8_t*>(_verts.data()) + bytes);
  }
  glActiveTexture(GL_TEXTURE0);
  for (const Batch& b : _batches) {
    const Mat4& m = _matrices[static_cast<size_t>(b.matrix)];
    if (!_matrixSet || m != _uploadedMatrix) {
      glUniformMatrix4fv(_uMatrix, 1, GL_FALSE, &m[0][0]);
      _uploadedMatrix = m;
      _matrixSet = true;
    }
    if (b.depthTest)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    if (_counter) _counter->CountDraw(static_cast<int>(b.count / 3), true);
  }
  // Depth writing and blending are put back, but face culling stays off and the depth test stays
  // as the last batch set it.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void UiPainter::Triangles(unsigned texture, const std::vector<Vertex>& v) {
  // A triangle whose corners are all fully transparent changes no pixel: left out.
  bool any = false;
  for (size_t i = 0; i + 2 < v.size() && !any; i += 3)
    any = v[i].a > 0 || v[i + 1].a > 0 || v[i + 2].a > 0;
  // Leaving before the texture check keeps an invisible image from splitting a batch.
  if (!any) return;
  if (texture != _texture) {
    Flush();
    _texture = texture;
  }
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    if (v[i].a > 0 || v[i + 1].a > 0 || v[i + 2].a > 0)
      _verts.insert(_verts.end(), v.begin() + static_cast<std::ptrdiff_t>(i),
                    v.begin() + static_cast<std::ptrdiff_t>(i + 3));
  }
}

// The corners start at the bottom left while v grows downwards, so corner 0 takes (u0, v1). The
// two triangles share the diagonal from bottom left to top right.
void UiPainter::Quad(unsigned texture, const Vec3 c[4], const Vec4& uv, const Color& col) {
  // uv: (u0, v0) top-left, (u1, v1) bottom-right, as sampled.
  const Vec2 t[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
  std::vector<Vertex> v;
  v.reserve(6);
  for (int i : {0, 1, 2, 0, 2, 3}) {
    v.push_back({c[i].x, c[i].y, c[i].z, t[i].x, t[i].y, col.r, col.g, col.b, col.a});
  }
  Triangles(texture, v);
}

void UiPainter::Label(const std::vector<RichChar>& chars, const Vec4& rect, const Mat4& m, float k,
                      const LabelStyle& st) {
  FontCache::Face* face = _fonts.FaceFor(st.bold, st.fontPixels);
  if (!face || chars.empty() || k <= 0) return;
  TextLayout::Params p;
  // Layout runs in raster pixels; the results are divided by k again below, which is why k must be
  // above zero.
  p.width = rect.z * k;
  p.height = rect.w * k;
  p.wrap = st.wrap;
  p.hAlign = st.hAlign;
  p.vAlign = st.vAlign;
  p.lineHeight = face->lineSkip * st.lineSpacing;
  auto placed = TextLayout::Place(
      chars, [&](char32_t c) { return _fonts.Advance(*face, c); }, p);
  // Rasterise first: a glyph added later must not clear the atlas under quads already queued.
  uint64_t gen = _fonts.generation();
  std::vector<FontCache::Glyph> glyphs;
  glyphs.reserve(placed.size());
  for (auto& pl : placed) {
    const FontCache::Glyph* g = _fonts.GlyphFor(*face, chars[pl.index].code);
    // A missing glyph still takes an entry, so that glyphs[i] keeps matching placed[i].
    glyphs.push_back(g ? *g : FontCache::Glyph{});
  }
  if (_fonts.generation() != gen) return;  // atlas restarted: drawn next frame
  unsigned tex = _fonts.AtlasTexture();
  const float inv = 1.f / static_cast<float>(_fonts.atlasSize());
  // The rectangle counts y upwards and the pen downwards from its top: with y 100, height 50, k 2
  // and pen.y 20, the glyph's top lies at 150 - 10 = 140.
  const float top = rect.y + rect.w;
  for (size_t i = 0; i < placed.size(); ++i) {
    const FontCache::Glyph& g = glyphs[i];
    if (g.w == 0 || g.h == 0) continue;
    float x0 = rect.x + placed[i].pen.x / k, x1 = x0 + static_cast<float>(g.w) / k;
    float y1 = top - placed[i].pen.y / k, y0 = y1 - static_cast<float>(g.h) / k;
    Vec3 c[4];
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int j = 0; j < 4; ++j) c[j] = Vec3(m * Vec4(corners[j], 0, 1));
    Vec4 uv(static_cast<float>(g.x) * inv, static_cast<float>(g.y) * inv,
            static_cast<float>(g.x + g.w) * inv, static_cast<float>(g.y + g.h) * inv);
    Quad(tex, c, uv, chars[placed[i].index].color);
  }
}

bool UiPainter::PendingDepthTest() const {
  for (const Pass& p : _pending) {
    for (const Batch& b : p.batches) {
      if (b.depthTest && b.count > 0) return true;
    }
  }
  return false;
}

}  // namespace vigil
