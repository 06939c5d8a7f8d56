// The counting layer calls the real GL functions: the macros of Gl.h are left out here.
#define VIGIL_GL_NO_COUNTING 1
#include "platform/render/Gl.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace vigil::gl {

namespace {
// All state behind the counting layer sits in these plain, unlocked globals, so calls belong on
// the one thread that owns the GL context. A wrapper compares its arguments with g_state; on a
// match it adds to skipped and returns, otherwise it records the new value, counts the call and
// makes it. The epoch, the counting mode and g_counts outlive a context, while g_state does not.
uint64_t g_epoch = 1;
bool g_counting = false;
Counts g_counts;

// What this context has been told, so repeats can be skipped. Reset with each new context.
struct State {
  // The initial values must equal the defaults of a fresh GL context, because a first call that
  // matches them is skipped and never reaches GL.
  GLuint program = 0, vao = 0, framebuffer = 0;
  GLenum unit = GL_TEXTURE0;
  GLuint textures[8] = {};
  bool depthTest = false, cullFace = false, blend = false, scissor = false;
  bool depthMask = true;
  GLenum depthFunc = GL_LESS, cullMode = GL_BACK;
  GLenum blend4[4] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
  GLfloat clear[4] = {0, 0, 0, 0};
  GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  // The real initial viewport depends on the window, so a negative size, which GL rejects, makes
  // the first valid Viewport call go through.
  GLint viewport[4] = {-1, -1, -1, -1};
  struct Range {
    GLuint buffer = 0;
    // No valid range starts at -1, so an unused slot does not match a real binding.
    GLintptr offset = -1;
    GLsizeiptr size = 0;
  };
  Range ranges[8];
  struct TextureBytes {
    uint64_t base = 0, mips = 0;
  };
  // Keyed by texture name; an entry appears at the first upload or allocation and goes in
  // DeleteTextures or with the context.
  std::unordered_map<GLuint, TextureBytes> textureBytes;
};
State g_state;

// Sizes feed the memory tallies only. A format not listed counts as four bytes per pixel.
uint64_t BytesPerPixel(GLint internalFormat) {
  switch (internalFormat) {
    case GL_R8:
    case GL_ALPHA:
    case GL_LUMINANCE:
      return 1;
    case GL_RGB8:
    case GL_RGB:
      return 3;
    default:
      return 4;
  }
}

// Finds the texture that an upload will affect, since GL uploads go to the active unit's binding.
// Units past the eight remembered ones give 0.
GLuint BoundTexture() {
  const size_t u = g_state.unit - GL_TEXTURE0;
  return u < 8 ? g_state.textures[u] : 0;
}

GLuint Compile(GLenum kind, const char* src, std::string& err) {
  std::string text = src;
  // GLSL ES wants #version on the first line, so the define goes in just after the first line
  // break. The source must therefore begin with its #version line.
  if (g_counting) text.insert(text.find('\n') + 1, "#define COUNTING 1\n");
  const char* s = text.c_str();
  GLuint sh = glCreateShader(kind);
  // Create, source and compile are added by hand, as the macros are off here. They do not pass
  // through Trace, so the tally by name lacks them.
  g_counts.calls += 3;
  glShaderSource(sh, 1, &s, nullptr);
  glCompileShader(sh);
  GLint ok = 0;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(sh, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte keeps log.data() a valid empty string when the driver reports no
    // log.
    std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
    glGetShaderInfoLog(sh, len, nullptr, log.data());
    err = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(sh);
    return 0;
  }
  return sh;
}
}  // namespace

uint64_t Epoch() { return g_epoch; }
// Forgetting the state matters as much as the new epoch: a new context starts at GL's defaults,
// and stale values would make needed calls look like repeats. Texture sizes are dropped too, so
// TextureMemory returns to 0.
void NewContext() {
  ++g_epoch;
  g_state = State{};
}

// Doubling leaves the lowest bit for the mode, so no two pairs share a value: epoch 3 gives 6
// normally and 7 while counting, and epoch 4 gives 8.
uint64_t ProgramEpoch() { return g_epoch * 2 + (g_counting ? 1 : 0); }
bool FragmentCounting() { return g_counting; }

const Counts& counts() { return g_counts; }
void ResetCounts() { g_counts = {}; }

uint64_t TextureMemory() {
  uint64_t total = 0;
  for (auto& [name, b] : g_state.textureBytes) total += b.base + b.mips;
  return total;
}
size_t TextureCount() { return g_state.textureBytes.size(); }

GLuint BuildProgram(const char* vertex, const char* fragment, std::string& err) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, err);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, err);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // GL keeps an attached shader alive until its program lets go of it, so flagging both here frees
  // them with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  // One create, two attaches, one link and two deletes.
  g_counts.calls += 6;
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    err = std::string("link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

namespace {
bool g_tracing = false;
std::unordered_map<std::string, uint64_t> g_byName;
// Macros pass the whole call as text, so the name is cut at the first bracket: "glClear(mask)" is
// tallied as "glClear". Text without a bracket is kept whole, and a null is ignored.
void Trace(const char* call) {
  if (!g_tracing || !call) return;
  std::string name(call);
  ++g_byName[name.substr(0, name.find('('))];
}
}  // namespace

// Clears the tally when switching off as well as on, so read CallsByName first.
void SetTracing(bool on) {
  g_tracing = on;
  g_byName.clear();
}
std::vector<std::pair<std::string, uint64_t>> CallsByName() {
  std::vector<std::pair<std::string, uint64_t>> v(g_byName.begin(), g_byName.end());
  // Most frequent first; names with equal counts come in no fixed order.
  std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.second > b.second; });
  return v;
}

void Count(const char* call) {
  ++g_counts.calls;
  Trace(call);
}
void CountUniform(const char* call) {
  ++g_counts.calls;
  ++g_counts.uniformUploads;
  Trace(call);
}
// Serves both glBufferData and glBufferSubData, which share one name in the tally. A target other
// than the uniform buffer is added to vertexBytes.
void CountBytes(GLenum target, GLsizeiptr bytes) {
  ++g_counts.calls;
  Trace("glBufferData");
  if (target == GL_UNIFORM_BUFFER) {
    ++g_counts.uniformUploads;
    g_counts.uniformBytes += static_cast<uint64_t>(bytes);
  } else {
    g_counts.vertexBytes += static_cast<uint64_t>(bytes);
  }
}

void UseProgram(GLuint p) {
  if (p == g_state.program) {
    ++g_counts.skipped;
    return;
  }
  g_state.program = p;
  Count("glUseProgram");
  glUseProgram(p);
}

void BindVertexArray(GLuint v) {
  if (v == g_state.vao) {
    ++g_counts.skipped;
    return;
  }
  g_state.vao = v;
  Count("glBindVertexArray");
  glBindVertexArray(v);
}

void ActiveTexture(GLenum unit) {
  if (unit == g_state.unit) {
    ++g_counts.skipped;
    return;
  }
  g_state.unit = unit;
  Count("glActiveTexture");
  glActiveTexture(unit);
}

void BindTexture(GLenum target, GLuint t) {
  const size_t u = g_state.unit - GL_TEXTURE0;
  // Other targets and higher units are not remembered, so those binds always go through.
  if (target == GL_TEXTURE_2D && u < 8) {
    if (g_state.textures[u] == t) {
      ++g_counts.skipped;
      return;
    }
    g_state.textures[u] = t;
  }
  Count("glBindTexture");
  glBindTexture(target, t);
}

namespace {
// Null means the capability is not remembered; SetCap then makes and counts the call each time.
bool* CapFlag(GLenum cap) {
  switch (cap) {
    case GL_DEPTH_TEST:
      return &g_state.depthTest;
    case GL_CULL_FACE:
      return &g_state.cullFace;
    case GL_BLEND:
      return &g_state.blend;
    case GL_SCISSOR_TEST:
      return &g_state.scissor;
    default:
      return nullptr;
  }
}
void SetCap(GLenum cap, bool on) {
  // While counting, even Disable(GL_BLEND) enables it. Without blending, a fragment would
  // overwrite the count below it instead of adding to it.
  if (g_counting && cap == GL_BLEND) on = true;  // counts add up
  bool* flag = CapFlag(cap);
  if (flag && *flag == on) {
    ++g_counts.skipped;
    return;
  }
  if (flag) *flag = on;
  Count(on ? "glEnable" : "glDisable");
  if (on)
    glEnable(cap);
  else
    glDisable(cap);
}
}  // namespace

void Enable(GLenum cap) { SetCap(cap, true); }
void Disable(GLenum cap) { SetCap(cap, false); }

void DepthMask(GLboolean on) {
  // Compared as a bool, so any nonzero value counts as on.
  if ((on != GL_FALSE) == g_state.depthMask) {
    ++g_counts.skipped;
    return;
  }
  g_state.depthMask = on != GL_FALSE;
  Count("glDepthMask");
  glDepthMask(on);
}

void DepthFunc(GLenum f) {
  if (f == g_state.depthFunc) {
    ++g_counts.skipped;
    return;
  }
  g_state.depthFunc = f;
  Count("glDepthFunc");
  glDepthFunc(f);
}

void BlendFuncSeparate(GLenum s, GLenum d, GLenum sa, GLenum da) {
  // Replaced before the comparison, so the remembered factors are those GL really has and later
  // requests are skipped as repeats.
  if (g_counting) s = d = sa = da = GL_ONE;
  GLenum* b = g_state.blend4;
  if (b[0] == s && b[1] == d && b[2] == sa && b[3] == da) {
    ++g_counts.skipped;
    return;
  }
  b[0] = s, b[1] = d, b[2] = sa, b[3] = da;
  Count("glBlendFuncSeparate");
  glBlendFuncSeparate(s, d, sa, da);
}

// Goes through the separate form so both share one remembered state.
void BlendFunc(GLenum s, GLenum d) { BlendFuncSeparate(s, d, s, d); }

void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  // A nonzero clear colour would be added to every pixel's count.
  if (g_counting) r = g = b = a = 0;
  GLfloat* c = g_state.clear;
  if (c[0] == r && c[1] == g && c[2] == b && c[3] == a) {
    ++g_counts.skipped;
    return;
  }
  c[0] = r, c[1] = g, c[2] = b, c[3] = a;
  Count("glClearColor");
  glClearColor(r, g, b, a);
}

void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
  GLboolean* m = g_state.colorMask;
  if (m[0] == r && m[1] == g && m[2] == b && m[3] == a) {
    ++g_counts.skipped;
    return;
  }
  m[0] = r, m[1] = g, m[2] = b, m[3] = a;
  Count("glColorMask");
  glColorMask(r, g, b, a);
}

void CullFace(GLenum f) {
  if (f == g_state.cullMode) {
    ++g_counts.skipped;
    return;
  }
  g_state.cullMode = f;
  Count("glCullFace");
  glCullFace(f);
}

void BindBufferRange(GLenum target, GLuint index, GLuint buffer, GLintptr offset, GLsizeiptr size) {
  if (target == GL_UNIFORM_BUFFER && index < 8) {
    State::Range& r = g_state.ranges[index];
    if (r.buffer == buffer && r.offset == offset && r.size == size) {
      ++g_counts.skipped;
      return;
    }
    r = {buffer, offset, size};
  }
  Count("glBindBufferRange");
  glBindBufferRange(target, index, buffer, offset, size);
}

void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  GLint* v = g_state.viewport;
  if (v[0] == x && v[1] == y && v[2] == w && v[3] == h) {
    ++g_counts.skipped;
    return;
  }
  v[0] = x, v[1] = y, v[2] = w, v[3] = h;
  Count("glViewport");
  glViewport(x, y, w, h);
}

void BindFramebuffer(GLenum target, GLuint fb) {
  if (target == GL_FRAMEBUFFER && fb == g_state.framebuffer) {
    ++g_counts.skipped;
    return;
  }
  // Binding only the read or the draw side leaves the pair unknown.
  g_state.framebuffer = target == GL_FRAMEBUFFER ? fb : ~0u;
  Count("glBindFramebuffer");
  glBindFramebuffer(target, fb);
}

void DeleteVertexArrays(GLsizei n, const GLuint* v) {
  for (GLsizei i = 0; i < n; ++i) {
    // GL falls back to vertex array 0 when the bound one is deleted. Without this, a new array
    // given the same name would be taken as already bound.
    if (v[i] == g_state.vao) g_state.vao = 0;
  }
  Count("glDeleteVertexArrays");
  glDeleteVertexArrays(n, v);
}

void DeleteTextures(GLsizei n, const GLuint* t) {
  for (GLsizei i = 0; i < n; ++i) {
    // One texture may be bound on several units, and deleting it resets each of them to 0 in GL,
    // so all slots are checked.
    for (GLuint& bound : g_state.textures) {
      if (bound == t[i]) bound = 0;
    }
    g_state.textureBytes.erase(t[i]);
  }
  Count("glDeleteTextures");
  glDeleteTextures(n, t);
}

void DeleteProgram(GLuint p) {
  if (p == g_state.program) g_state.program = 0;
  Count("glDeleteProgram");
  glDeleteProgram(p);
}

void DeleteBuffers(GLsizei n, const GLuint* b) {
  for (GLsizei i = 0; i < n; ++i) {
    for (State::Range& r : g_state.ranges) {
      // Deleted names can be handed out again; a stale range would make the new buffer's bind look
      // like a repeat.
      if (r.buffer == b[i]) r = {};
    }
  }
  Count("glDeleteBuffers");
  glDeleteBuffers(n, b);
}

void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h,
                GLint border, GLenum format, GLenum type, const void* data) {
  const uint64_t bytes =
      static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * BytesPerPixel(internalFormat);
  State::TextureBytes& t = g_state.textureBytes[BoundTexture()];
  // Level 0 starts the texture's tally afresh, so it must be uploaded before the smaller levels. A
  // 4x4 RGBA8 texture gives base 64, then levels of 16 and 4 bytes make mips 20.
  if (level == 0) {
    t.base = bytes;
    t.mips = 0;
  } else {
    t.mips += bytes;
  }
  // A null pointer only reserves storage, so it adds to the memory held but not to the bytes sent.
  if (data) g_counts.textureBytes += bytes;
  Count("glTexImage2D");
  glTexImage2D(target, level, internalFormat, w, h, border, format, type, data);
}

void CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h,
                          GLint border, GLsizei bytes, const void* data) {
  State::TextureBytes& t = g_state.textureBytes[BoundTexture()];
  if (level == 0) {
    // The block-compressed size cannot be had from a per-pixel figure, so the caller's byte count
    // is used.
    t.base = static_cast<uint64_t>(bytes);
    t.mips = 0;
  } else {
    t.mips += static_cast<uint64_t>(bytes);
  }
  g_counts.textureBytes += static_cast<uint64_t>(bytes);
  Count("glCompressedTexImage2D");
  glCompressedTexImage2D(target, level, internalFormat, w, h, border, bytes, data);
}

void TexStorage2D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei w, GLsizei h) {
  State::TextureBytes& t = g_state.textureBytes[BoundTexture()];
  t.base = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) *
           BytesPerPixel(static_cast<GLint>(internalFormat));
  // An estimate for the chain below the base: 256x256 RGBA8 has a base of 262144 bytes and gets
  // 87381, against a true 87380 for a full chain. Nothing is added to the bytes sent, as no data
  // is passed.
  t.mips = levels > 1 ? t.base / 3 : 0;
  Count("glTexStorage2D");
  glTexStorage2D(target, levels, internalFormat, w, h);
}

void GenerateMipmap(GLenum target) {
  State::TextureBytes& t = g_state.textureBytes[BoundTexture()];
  // Replaces rather than adds, so generating again after a new upload does not count the chain
  // twice.
  t.mips = t.base / 3;  // the chain below a level is about a third of it
  Count("glGenerateMipmap");
  glGenerateMipmap(target);
}

void SetFragmentCounting(bool on) {
  // Set before the calls below, which rely on it to force their values. Switching off changes just
  // this flag; blending stays as it was until the next calls set it.
  g_counting = on;
  if (on) {  // from now on every fragment adds its count
    Enable(GL_BLEND);
    BlendFunc(GL_ONE, GL_ONE);
  }
}
}  // namespace vigil::gl
