#pragma once
// The one place the renderer includes OpenGL ES 3.0, plus small helpers shared by the 3D
// renderer and the interface painter. GLES 3.0 core only: no extensions.
//
// Every GL call of the game goes through this header's counting layer: each `glXxx(...)` below
// is a macro that counts the call (gl::Counts(): calls, uniform uploads, bytes sent) and then
// makes it. State that is set over and over (program, vertex array, textures, capabilities,
// depth and blend state, uniform buffer ranges) is remembered for the current context, and a
// call that would set what is already set is skipped and not counted. Include this header, not
// <GLES3/gl3.h>, and call GL only from files that include it.
#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vigil::gl {

// Bumped each time a GL context is (re)created; GPU objects made under an older epoch are
// forgotten and made again. Also forgets the remembered state.
uint64_t Epoch();
void NewContext();  // also call when a context is destroyed

// Compiles and links a "#version 300 es" program; 0 + err on failure. While fragments are
// counted (SetFragmentCounting) the sources are compiled with `#define COUNTING 1`: the
// fragment shaders then write counts in place of colours (see RenderSystem).
GLuint BuildProgram(const char* vertex, const char* fragment, std::string& err);

// What the game asked of GL since the last ResetCounts (render_bench reads it per frame).
struct Counts {
  uint64_t calls = 0;           // GL calls made (skipped repeats not included)
  uint64_t uniformUploads = 0;  // glUniform* calls and uniform buffer uploads
  uint64_t skipped = 0;         // calls that would have set state already set
  uint64_t vertexBytes = 0;     // bytes sent to vertex and index buffers
  uint64_t uniformBytes = 0;    // bytes sent to uniform buffers
  uint64_t textureBytes = 0;    // bytes sent to textures
};
const Counts& counts();
void ResetCounts();
// GPU memory held by live textures of the current context, mip levels included, as uploaded
// (a compressed texture counts its compressed size).
uint64_t TextureMemory();
size_t TextureCount();

// Fragment counting (render_bench): blending is held at add (ONE, ONE), the clear colour at 0,
// and programs built meanwhile get `#define COUNTING 1`. Programs check `CountingEpoch()`
// against the one they were built under and build themselves again.
void SetFragmentCounting(bool on);
bool FragmentCounting();
uint64_t ProgramEpoch();  // Epoch() and the counting mode together

// The counted calls (use the gl names; these are what the macros call).
void Count(const char* call = nullptr);
void CountUniform(const char* call = nullptr);
// With tracing on, calls are also tallied by name (render_bench --gl-calls).
void SetTracing(bool on);
std::vector<std::pair<std::string, uint64_t>> CallsByName();
void CountBytes(GLenum target, GLsizeiptr bytes);
void UseProgram(GLuint p);
void BindVertexArray(GLuint v);
void ActiveTexture(GLenum unit);
void BindTexture(GLenum target, GLuint t);
void Enable(GLenum cap);
void Disable(GLenum cap);
void DepthMask(GLboolean on);
void DepthFunc(GLenum f);
void BlendFunc(GLenum s, GLenum d);
void BlendFuncSeparate(GLenum s, GLenum d, GLenum sa, GLenum da);
void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a);
void CullFace(GLenum f);
void BindBufferRange(GLenum target, GLuint index, GLuint buffer, GLintptr offset, GLsizeiptr size);
void Viewport(GLint x, GLint y, GLsizei w, GLsizei h);
void BindFramebuffer(GLenum target, GLuint fb);
void DeleteVertexArrays(GLsizei n, const GLuint* v);
void DeleteTextures(GLsizei n, const GLuint* t);
void DeleteProgram(GLuint p);
void DeleteBuffers(GLsizei n, const GLuint* b);
void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h,
                GLint border, GLenum format, GLenum type, const void* data);
void CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h,
                          GLint border, GLsizei bytes, const void* data);
void TexStorage2D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei w, GLsizei h);
void GenerateMipmap(GLenum target);

}  // namespace vigil::gl

#ifndef VIGIL_GL_NO_COUNTING
#define VIGIL_GL_(call) (::vigil::gl::Count(#call), ::call)
#define VIGIL_GLU_(call) (::vigil::gl::CountUniform(#call), ::call)
// Counted as they are.
#define glActiveTexture(...) ::vigil::gl::ActiveTexture(__VA_ARGS__)
#define glAttachShader(...) VIGIL_GL_(glAttachShader(__VA_ARGS__))
#define glBindBuffer(...) VIGIL_GL_(glBindBuffer(__VA_ARGS__))
#define glBindBufferBase(...) VIGIL_GL_(glBindBufferBase(__VA_ARGS__))
#define glBindRenderbuffer(...) VIGIL_GL_(glBindRenderbuffer(__VA_ARGS__))
#define glBlitFramebuffer(...) VIGIL_GL_(glBlitFramebuffer(__VA_ARGS__))
#define glCheckFramebufferStatus(...) VIGIL_GL_(glCheckFramebufferStatus(__VA_ARGS__))
#define glClear(...) VIGIL_GL_(glClear(__VA_ARGS__))
#define glCompileShader(...) VIGIL_GL_(glCompileShader(__VA_ARGS__))
#define glCreateProgram(...) VIGIL_GL_(glCreateProgram(__VA_ARGS__))
#define glCreateShader(...) VIGIL_GL_(glCreateShader(__VA_ARGS__))
#define glDeleteFramebuffers(...) VIGIL_GL_(glDeleteFramebuffers(__VA_ARGS__))
#define glDeleteRenderbuffers(...) VIGIL_GL_(glDeleteRenderbuffers(__VA_ARGS__))
#define glDeleteShader(...) VIGIL_GL_(glDeleteShader(__VA_ARGS__))
#define glDrawArrays(...) VIGIL_GL_(glDrawArrays(__VA_ARGS__))
#define glDrawElements(...) VIGIL_GL_(glDrawElements(__VA_ARGS__))
#define glEnableVertexAttribArray(...) VIGIL_GL_(glEnableVertexAttribArray(__VA_ARGS__))
#define glFinish(...) VIGIL_GL_(glFinish(__VA_ARGS__))
#define glFramebufferRenderbuffer(...) VIGIL_GL_(glFramebufferRenderbuffer(__VA_ARGS__))
#define glFramebufferTexture2D(...) VIGIL_GL_(glFramebufferTexture2D(__VA_ARGS__))
#define glFrontFace(...) VIGIL_GL_(glFrontFace(__VA_ARGS__))
#define glGenBuffers(...) VIGIL_GL_(glGenBuffers(__VA_ARGS__))
#define glGenFramebuffers(...) VIGIL_GL_(glGenFramebuffers(__VA_ARGS__))
#define glGenRenderbuffers(...) VIGIL_GL_(glGenRenderbuffers(__VA_ARGS__))
#define glGenTextures(...) VIGIL_GL_(glGenTextures(__VA_ARGS__))
#define glGenVertexArrays(...) VIGIL_GL_(glGenVertexArrays(__VA_ARGS__))
#define glGetIntegerv(...) VIGIL_GL_(glGetIntegerv(__VA_ARGS__))
#define glGetProgramInfoLog(...) VIGIL_GL_(glGetProgramInfoLog(__VA_ARGS__))
#define glGetProgramiv(...) VIGIL_GL_(glGetProgramiv(__VA_ARGS__))
#define glGetShaderInfoLog(...) VIGIL_GL_(glGetShaderInfoLog(__VA_ARGS__))
#define glGetShaderiv(...) VIGIL_GL_(glGetShaderiv(__VA_ARGS__))
#define glGetUniformBlockIndex(...) VIGIL_GL_(glGetUniformBlockIndex(__VA_ARGS__))
#define glGetUniformLocation(...) VIGIL_GL_(glGetUniformLocation(__VA_ARGS__))
#define glLinkProgram(...) VIGIL_GL_(glLinkProgram(__VA_ARGS__))
#define glPixelStorei(...) VIGIL_GL_(glPixelStorei(__VA_ARGS__))
#define glReadPixels(...) VIGIL_GL_(glReadPixels(__VA_ARGS__))
#define glRenderbufferStorage(...) VIGIL_GL_(glRenderbufferStorage(__VA_ARGS__))
#define glShaderSource(...) VIGIL_GL_(glShaderSource(__VA_ARGS__))
#define glTexParameteri(...) VIGIL_GL_(glTexParameteri(__VA_ARGS__))
#define glTexSubImage2D(...) VIGIL_GL_(glTexSubImage2D(__VA_ARGS__))
#define glUniformBlockBinding(...) VIGIL_GL_(glUniformBlockBinding(__VA_ARGS__))
#define glVertexAttribPointer(...) VIGIL_GL_(glVertexAttribPointer(__VA_ARGS__))
// Uniform uploads.
#define glUniform1f(...) VIGIL_GLU_(glUniform1f(__VA_ARGS__))
#define glUniform1i(...) VIGIL_GLU_(glUniform1i(__VA_ARGS__))
#define glUniform3f(...) VIGIL_GLU_(glUniform3f(__VA_ARGS__))
#define glUniform3fv(...) VIGIL_GLU_(glUniform3fv(__VA_ARGS__))
#define glUniform4f(...) VIGIL_GLU_(glUniform4f(__VA_ARGS__))
#define glUniform4fv(...) VIGIL_GLU_(glUniform4fv(__VA_ARGS__))
#define glUniformMatrix3fv(...) VIGIL_GLU_(glUniformMatrix3fv(__VA_ARGS__))
#define glUniformMatrix4fv(...) VIGIL_GLU_(glUniformMatrix4fv(__VA_ARGS__))
// Buffer data: counted with their bytes (uniform buffers as uniform uploads).
#define glBufferData(target, size, ...) \
  (::vigil::gl::CountBytes(target, size), ::glBufferData(target, size, __VA_ARGS__))
#define glBufferSubData(target, offset, size, ...) \
  (::vigil::gl::CountBytes(target, size), ::glBufferSubData(target, offset, size, __VA_ARGS__))
// Remembered state: repeats are skipped.
#define glUseProgram(...) ::vigil::gl::UseProgram(__VA_ARGS__)
#define glBindVertexArray(...) ::vigil::gl::BindVertexArray(__VA_ARGS__)
#define glBindTexture(...) ::vigil::gl::BindTexture(__VA_ARGS__)
#define glEnable(...) ::vigil::gl::Enable(__VA_ARGS__)
#define glDisable(...) ::vigil::gl::Disable(__VA_ARGS__)
#define glDepthMask(...) ::vigil::gl::DepthMask(__VA_ARGS__)
#define glDepthFunc(...) ::vigil::gl::DepthFunc(__VA_ARGS__)
#define glBlendFunc(...) ::vigil::gl::BlendFunc(__VA_ARGS__)
#define glBlendFuncSeparate(...) ::vigil::gl::BlendFuncSeparate(__VA_ARGS__)
#define glClearColor(...) ::vigil::gl::ClearColor(__VA_ARGS__)
#define glColorMask(...) ::vigil::gl::ColorMask(__VA_ARGS__)
#define glCullFace(...) ::vigil::gl::CullFace(__VA_ARGS__)
#define glBindBufferRange(...) ::vigil::gl::BindBufferRange(__VA_ARGS__)
#define glViewport(...) ::vigil::gl::Viewport(__VA_ARGS__)
#define glBindFramebuffer(...) ::vigil::gl::BindFramebuffer(__VA_ARGS__)
#define glDeleteVertexArrays(...) ::vigil::gl::DeleteVertexArrays(__VA_ARGS__)
#define glDeleteTextures(...) ::vigil::gl::DeleteTextures(__VA_ARGS__)
#define glDeleteProgram(...) ::vigil::gl::DeleteProgram(__VA_ARGS__)
#define glDeleteBuffers(...) ::vigil::gl::DeleteBuffers(__VA_ARGS__)
#define glTexImage2D(...) ::vigil::gl::TexImage2D(__VA_ARGS__)
#define glCompressedTexImage2D(...) ::vigil::gl::CompressedTexImage2D(__VA_ARGS__)
#define glTexStorage2D(...) ::vigil::gl::TexStorage2D(__VA_ARGS__)
#define glGenerateMipmap(...) ::vigil::gl::GenerateMipmap(__VA_ARGS__)
#endif
