/*
 * Builds and keeps one linked GL program for each distinct ProgramKey. Get looks up the key's code
 * and, on a miss, compiles the key's defines placed before the shared vertex and fragment sources,
 * links them, finds the uniforms and stores the result. DeleteAll frees every stored program and
 * empties the cache.
 */
#include "platform/gl_program_cache.h"

#include <initializer_list>

#include "core/error.h"
#include "platform/gl_shader_sources.h"

namespace vellicor {

namespace {

GLuint Compile(GLenum kind, const std::string& source) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    // The log is cut to 2047 characters and kept null-terminated.
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    glDeleteShader(shader);
    throw GameError(kPlatformError, std::string("OpenGL shader does not compile: ") + log);
  }
  return shader;
}

GLuint Link(std::initializer_list<GLuint> shaders) {
  GLuint program = glCreateProgram();
  for (GLuint s : shaders) glAttachShader(program, s);
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
    glDeleteProgram(program);
    throw GameError(kPlatformError, std::string("OpenGL program does not link: ") + log);
  }
  // After detaching, the later glDeleteShader frees the shaders at once.
  for (GLuint s : shaders) glDetachShader(program, s);
  return program;
}

Program Build(const ProgramKey& key) {
  const std::string defines = key.Defines();
  GLuint vs = Compile(GL_VERTEX_SHADER, defines + kVertexSource);
  GLuint fs = 0;
  // Each failure path deletes the shaders already made before rethrowing.
  try {
    fs = Compile(GL_FRAGMENT_SHADER, defines + kFragmentSource);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  Program p;
  try {
    p.name = Link({vs, fs});
  } catch (...) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    throw;
  }
  glDeleteShader(vs);
  glDeleteShader(fs);
  p.uniforms.Find(p.name);
  return p;
}

}  // namespace

// Every code other than 2, 3 or 4 becomes 1, and every argument other than 2 becomes 0.
int FoldOp(std::uint32_t op) { return op == 2 || op == 3 || op == 4 ? static_cast<int>(op) : 1; }
int FoldArg(std::uint32_t arg) { return arg == 2 ? 2 : 0; }

const Program& ProgramCache::Get(const ProgramKey& key) {
  auto found = programs_.find(key.Code());
  // If Build throws, nothing is inserted, and a later Get retries the build.
  if (found == programs_.end()) found = programs_.emplace(key.Code(), Build(key)).first;
  return found->second;
}

void ProgramCache::DeleteAll() {
  for (auto& [code, program] : programs_) glDeleteProgram(program.name);
  programs_.clear();
}

}  // namespace vellicor
