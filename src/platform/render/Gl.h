#pragma once
// The one place the renderer includes OpenGL ES 3.0, plus small helpers shared by the 3D
// renderer and the interface painter. GLES 3.0 core only: no extensions.
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>

namespace vigil::gl {

// Bumped each time a GL context is (re)created; GPU objects made under an older epoch are
// forgotten and made again.
uint64_t Epoch();
void NewContext();  // also call when a context is destroyed

// Compiles and links a "#version 300 es" program; 0 + err on failure.
GLuint BuildProgram(const char* vertex, const char* fragment, std::string& err);

}  // namespace vigil::gl
