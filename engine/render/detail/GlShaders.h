#pragma once

#include <initializer_list>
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
// `fetched`: the variant that reads its instances from a texture (GlRenderer::InstanceDraws).
const ShaderSource& OpaqueShader(bool fetched = false);
const ShaderSource& ShadowShader(bool fetched = false);
const ShaderSource& SkyShader();
const ShaderSource& StretchShader();
const ShaderSource& SpriteShader();
const ShaderSource& OverlayShader();

// The full text of one stage: preamble, the shared frame block and helpers, then the body.
std::string Joined(std::initializer_list<std::string_view> parts);
std::string ComposeShader(GlDialect dialect, std::string_view body);

}  // namespace engine::detail
