/*
 * Turns shader source into linked GL programs and counts contexts. BuildProgram runs Compile for
 * each stage and deletes what it has made on each failure path, so a 0 result leaves nothing for
 * the caller to free.
 */
#include "platform/render/Gl.h"

#include <vector>

namespace vigil::gl {

namespace {
// Starts at 1, so an object that stores 0 matches no context yet.
uint64_t g_epoch = 1;

GLuint Compile(GLenum kind, const char* src, std::string& err) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so the log reads as an empty string when GL reports no length.
    std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    err = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

uint64_t Epoch() { return g_epoch; }
void NewContext() { ++g_epoch; }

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
  // Attached shaders are only marked here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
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

}  // namespace vigil::gl
