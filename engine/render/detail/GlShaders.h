#pragma once

#include <string>
#include <string_view>

namespace engine::detail {

// Which GL the context speaks: OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (what WebGL2
// is) on phones and in the browser. Every shader has one body for both; only its first
// lines differ.
enum class GlDialect { Core33, Es30 };

// The lines a shader source starts with in `dialect`.
std::string_view ShaderPreamble(GlDialect dialect);

// The shader bodies (everything after the preamble). The frame block is shared by all
// stages that light or fog.
struct ShaderSource {
  std::string_view name;
  std::string_view vertex;
  std::string_view fragment;
};
const ShaderSource& OpaqueShader();
const ShaderSource& ShadowShader();
const ShaderSource& SkyShader();
const ShaderSource& SpriteShader();
const ShaderSource& OverlayShader();

// The full text of one stage: preamble, the shared frame block and helpers, then the body.
std::string ComposeShader(GlDialect dialect, std::string_view body);

}  // namespace engine::detail
