/*
 * Turns a pair of shader texts into a linked program, or into an error that names the shader and
 * the stage that failed. Build compiles the vertex stage, then the fragment stage, then links, and
 * frees what it made so far when a step fails.
 */
#include "engine/render/detail/GlProgram.h"

#include "engine/render/detail/Gl.h"

#include <algorithm>
#include <vector>

namespace engine::detail {
namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The length counts the closing zero and is 0 when there is no log; one zeroed char then yields
  // an empty string.
  std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
  if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
  else glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

GLuint Compile(GLenum stage, const std::string& text, std::string& error) {
  GLuint shader = glCreateShader(stage);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (_program) glDeleteProgram(_program);
}

bool GlProgram::Build(GlDialect dialect, const ShaderSource& source, const char* sampler,
                      std::string& error) {
  std::string stageError;
  GLuint vertex = Compile(GL_VERTEX_SHADER, ComposeShader(dialect, source.vertex), stageError);
  if (!vertex) {
    error = std::string(source.name) + " vertex shader: " + stageError;
    return false;
  }
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, ComposeShader(dialect, source.fragment), stageError);
  if (!fragment) {
    glDeleteShader(vertex);
    error = std::string(source.name) + " fragment shader: " + stageError;
    return false;
  }
  _program = glCreateProgram();
  glAttachShader(_program, vertex);
  glAttachShader(_program, fragment);
  glLinkProgram(_program);
  // Deleting an attached shader just marks it: GL frees it once the program goes, so the link
  // result stays usable.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(_program, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = std::string(source.name) + " program: " + InfoLog(_program, true);
    glDeleteProgram(_program);
    _program = 0;
    return false;
  }
  // The binding point is set from here because GLSL 3.30 and ES 3.00 cannot state it in the
  // shader. A program without an active Frame block is skipped.
  const GLuint block = glGetUniformBlockIndex(_program, "Frame");
  if (block != GL_INVALID_INDEX) glUniformBlockBinding(_program, block, 0);
  if (sampler) {
    // glUniform1i writes to the program in use, so it has to be current first.
    glUseProgram(_program);
    glUniform1i(glGetUniformLocation(_program, sampler), 0);
    glUseProgram(0);
  }
  return true;
}

}  // namespace engine::detail
