#pragma once

#include <string>

#include "engine/render/detail/GlShaders.h"

namespace engine::detail {

// A linked shader program; GL objects are owned and deleted with it. Needs the context
// current for its whole life.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles both stages of `source` for `dialect` and links them, binding the frame
  // block to point 0 and the named sampler (if any) to texture unit 0. On failure returns
  // false with the driver's log in `error`.
  bool Build(GlDialect dialect, const ShaderSource& source, const char* sampler, std::string& error);

  unsigned Id() const { return _program; }

 private:
  unsigned _program = 0;
};

}  // namespace engine::detail
