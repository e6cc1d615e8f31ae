/*
 * Turns one FrameInput into a picture with GL: a shadow map, then opaque meshes, sky and sprites
 * at the scene's size, then a copy or stretch into the window where needed, and the overlay on
 * top. The constructor makes the programs, meshes, streams and shadow maps once. Mesh instances
 * are placed by ReserveInstances and UploadInstances before Render, in one buffer or, when
 * _fetched is set, in one texture, and the passes draw runs of them. The passes share GL state
 * such as the bound framebuffer, viewport and depth test, so their order in Render matters. The
 * context must be current from constructor to destructor.
 */
#include "engine/render/detail/GlRenderer.h"

#include "engine/render/detail/Gl.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "engine/render/MeshData.h"
#include "engine/render/detail/ShadowFit.h"

namespace engine::detail {
namespace {

// The uniform block "Frame" of the shaders, std140: matrices, then vec4s only, so the C++
// layout matches without padding rules.
struct FrameBlock {
  glm::mat4 viewProjection;
  glm::mat4 lightViewProjection;
  glm::mat4 inverseViewProjection;
  glm::vec4 cameraPosition;
  glm::vec4 cameraRight;
  glm::vec4 cameraUp;
  // xyz is the unit vector toward the light; w is the shadow strength, 0 when shadows are off.
  glm::vec4 lightDirection;
  glm::vec4 lightColor;
  glm::vec4 ambientSky;
  glm::vec4 ambientGround;
  glm::vec4 fogColor;
  // x start and y end in metres, z strength.
  glm::vec4 fog;
  glm::vec4 skyZenith;
  glm::vec4 skyHorizon;
  // x is one shadow texel as a share of the map (1/1024 for a 1024 map), y the lookup's offset
  // along the normal, z and w 80% and 100% of the shadow distance: 32 and 40 for a distance of 40
  // m.
  glm::vec4 shadow;
  // x and y are the window's size in pixels, even when the scene is drawn smaller; z is the number
  // of shadow taps, 1 or 4.
  glm::vec4 viewport;
};
// 192 bytes of matrices and 208 of vectors make 400. The check catches a changed size but not a
// changed order: two vec4s swapped here would still compile and feed the shaders each other's
// values.
static_assert(sizeof(FrameBlock) == 3 * 64 + 13 * 16, "FrameBlock mirrors the shaders' block");

// glVertexAttribPointer takes a byte offset into the bound buffer, but its parameter is typed as a
// pointer.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Position and normal hold attributes 0 and 1 in the mesh layouts, so the instance data starts
// after them.
constexpr GLuint kMeshInstanceAttribute = 2;  // rows at 2, 3, 4; colour at 5

#ifdef __EMSCRIPTEN__
// A page's GL_RENDERER is the browser's own name for WebGL; the rasteriser behind it is
// told by the debug extension, where the browser offers it.
EM_JS(char*, UnmaskedRenderer, (), {
  var gl = Module.ctx || (typeof GLctx !== 'undefined' ? GLctx : null);
  var name = "";
  if (gl) {
    var info = gl.getExtension('WEBGL_debug_renderer_info');
    // Where the extension is absent this falls back to the browser's own name for the renderer.
    name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  }
  var size = lengthBytesUTF8(name) + 1;
  var text = _malloc(size);
  stringToUTF8(name, text, size);
  return text;
});
#endif

// The name decides which drawing paths the constructor picks. A null from the driver becomes an
// empty string.
std::string DriverRenderer() {
#ifdef __EMSCRIPTEN__
  char* name = UnmaskedRenderer();
  std::string text = name ? name : "";
  // The script allocated the text with _malloc, so it is freed here, after the copy. The native
  // branch frees nothing, because glGetString's text belongs to the driver.
  std::free(name);
  return text;
#else
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
#endif
}

}  // namespace

// Chooses the drawing paths from the driver's name first, since the shader variants, the mesh
// buffers and the targets all depend on them. If a program fails to build, the error is kept and
// nothing further is made; Render checks Ok() before drawing.
GlRenderer::GlRenderer(GlDialect dialect, const Settings& settings)
    : _settings(settings) {
  std::string error;
  _rendererName = DriverRenderer();
  _fetched = engine::FetchesInstances(settings.instanceDraws, _rendererName);
  _stretchByDraw = engine::StretchesByDraw(settings.sceneStretch, _rendererName);
  // The chain stops at the first failure, so `error` holds that program's log. The stretch program
  // is built only on the path that draws with it.
  if (!_opaque.Build(dialect, OpaqueShader(_fetched), "uShadowMap", error) ||
      !_shadow.Build(dialect, ShadowShader(_fetched), nullptr, error) ||
      !_sky.Build(dialect, SkyShader(), nullptr, error) ||
      !_sprite.Build(dialect, SpriteShader(), "uAtlas", error) ||
      !_overlay.Build(dialect, OverlayShader(), "uAtlas", error) ||
      (_stretchByDraw && !_stretch.Build(dialect, StretchShader(), "uScene", error))) {
    _error = error;
    return;
  }
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  _maxSamples = static_cast<int>(maxSamples);
  // A window without a depth buffer of its own (the page's canvas) takes every scene into
  // the renderer's own targets.
  GLint depthBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The window's own framebuffer calls its depth GL_DEPTH rather than GL_DEPTH_ATTACHMENT. If the
  // query fails, depthBits keeps its 0 and the window counts as having no depth.
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  _windowDepth = depthBits > 0;
  if (_fetched) {
    // The instance texture is read from unit 1; unit 0 is the opaque pass's shadow map.
    for (GLuint program : {_opaque.Id(), _shadow.Id()}) {
      // glUniform1i writes to the program in use, so each one must be made current before its
      // sampler is set.
      glUseProgram(program);
      glUniform1i(glGetUniformLocation(program, "uInstances"), 1);
    }
    glUseProgram(0);
    _opaqueFirst = glGetUniformLocation(_opaque.Id(), "uFirst");
    _shadowFirst = glGetUniformLocation(_shadow.Id(), "uFirst");
    glGenTextures(1, &_instanceTexture);
  }
  // Must follow the GL_MAX_SAMPLES query above, because the sample count is clamped to
  // _maxSamples.
  SetSamplesAndTaps(_settings.msaaSamples, _settings.shadowTaps);

  glGenBuffers(1, &_frameBlock);
  glBindBuffer(GL_UNIFORM_BUFFER, _frameBlock);
  glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);

  glGenBuffers(1, &_instanceBuffer);
  BuildMeshes();

  // Sprites and overlay quads: instance attributes only; the corner comes from the
  // vertex id. Attribute 0 is always an enabled array, as WebGL prefers.
  const auto makeQuadStream = [](unsigned& vao, unsigned& buffer, int attributes, GLsizei stride) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vao);
    // The pointers set below remember this buffer in the vertex array. UploadStream can later give
    // the same buffer new storage without the pointers being set again.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (int i = 0; i < attributes; ++i) {
      glEnableVertexAttribArray(static_cast<GLuint>(i));
      // Each attribute is one vec4, so attribute 3 starts at byte 48. Five fill the 80 bytes of a
      // SpriteInstance and four the 64 of an OverlayInstance; a new field needs the count changed
      // with it.
      glVertexAttribPointer(static_cast<GLuint>(i), 4, GL_FLOAT, GL_FALSE, stride, Offset(static_cast<size_t>(i) * 16));
      // A divisor of 1 steps the attribute once an instance, so the four corners of a quad read
      // the same values.
      glVertexAttribDivisor(static_cast<GLuint>(i), 1);
    }
    glBindVertexArray(0);
  };
  makeQuadStream(_spriteVao, _spriteBuffer, 5, sizeof(SpriteInstance));
  makeQuadStream(_overlayVao, _overlayBuffer, 4, sizeof(OverlayInstance));
  // For draws that take no attributes: the core profile still requires a vertex array to be bound.
  glGenVertexArrays(1, &_emptyVao);

  // The shadow maps: depth textures compared in the sampler (filtered, so each lookup
  // blends four comparisons), each with a framebuffer that writes depth only. Frames take
  // them in turn, so drawing one never waits for the last frame to finish reading it.
  for (int i = 0; i < 2; ++i) {
    glGenTextures(1, &_shadowMaps[i]);
    glBindTexture(GL_TEXTURE_2D, _shadowMaps[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, _settings.shadowMapSize, _settings.shadowMapSize,
                 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFbos[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbos[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowMaps[i], 0);
    const GLenum none = GL_NONE;
    // With no colour attachment, desktop GL 3.3 treats a framebuffer whose draw or read buffer
    // still names one as incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Until a font arrives the atlas is one covered texel, so solid quads still draw.
  const unsigned char full = 255;
  // The texel may live on the stack, because glTexImage2D copies it before returning.
  SetAtlas(1, 1, std::span<const unsigned char>(&full, 1));
}

// GL's delete calls ignore the name 0, so objects that were never made need no test. The programs
// are not listed because each GlProgram deletes its own.
GlRenderer::~GlRenderer() {
  ReleaseTargets();
  for (Mesh& mesh : _meshes) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vertices);
    glDeleteBuffers(1, &mesh.indices);
    glDeleteVertexArrays(1, &mesh.copiesVao);
    glDeleteBuffers(1, &mesh.copiesVertices);
    glDeleteBuffers(1, &mesh.copiesIndices);
  }
  glDeleteTextures(1, &_instanceTexture);
  glDeleteBuffers(1, &_instanceBuffer);
  glDeleteVertexArrays(1, &_spriteVao);
  glDeleteBuffers(1, &_spriteBuffer);
  glDeleteVertexArrays(1, &_overlayVao);
  glDeleteBuffers(1, &_overlayBuffer);
  glDeleteVertexArrays(1, &_emptyVao);
  glDeleteBuffers(1, &_frameBlock);
  glDeleteFramebuffers(2, _shadowFbos);
  glDeleteTextures(2, _shadowMaps);
  glDeleteTextures(1, &_atlas);
}

// Gives each mesh a vertex array with its vertices and indices in static buffers, and on the
// fetched path a second one with repeated copies. Both are kept then, but DrawRuns uses only the
// copies.
void GlRenderer::BuildMeshes() {
  for (int i = 0; i < kMeshCount; ++i) {
    const MeshData data =
        i == kCoarseSphereMesh ? MeshData::BuildCoarseSphere() : MeshData::Build(static_cast<Primitive>(i));
    Mesh& mesh = _meshes[static_cast<size_t>(i)];
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glGenBuffers(1, &mesh.indices);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshData::Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), Offset(0));
    glEnableVertexAttribArray(1);
    // The normal is read right after the position, so MeshData::Vertex must keep these two first
    // and in this order.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), Offset(sizeof(Vector3)));
    // The vertex array stores this binding, so it must be made while mesh.vao is bound; draws then
    // find their indices by binding the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Enabled here without pointers. BindInstances sets those before each instanced draw, since
    // they depend on where the run starts.
    for (GLuint a = kMeshInstanceAttribute; a < kMeshInstanceAttribute + 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    mesh.indexCount = static_cast<int>(data.indices.size());
    if (_fetched) BuildCopies(mesh, data);
  }
}

// Repeats the mesh in one vertex and one index buffer so that a plain draw can show many
// instances. Each vertex carries the number of its copy, which tells the instances of a draw
// apart, and DrawRuns draws only as many leading copies as it has instances left.
void GlRenderer::BuildCopies(Mesh& mesh, const MeshData& data) {
  // As many copies as 16-bit indices reach, up to 256: a run of more takes a draw a 256.
  struct Vertex {
    Vector3 position;
    Vector3 normal;
    float copy;
  };
  const size_t count = data.vertices.size();
  // 24 vertices would allow 65536 / 24 = 2730 copies, cut to 256; 1000 vertices allow 65, whose
  // highest index is 64,999. The inner max avoids dividing by zero for an empty mesh.
  mesh.copies = static_cast<int>(std::clamp<size_t>(65536 / std::max<size_t>(count, 1), 1, 256));
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
  vertices.reserve(count * static_cast<size_t>(mesh.copies));
  indices.reserve(data.indices.size() * static_cast<size_t>(mesh.copies));
  for (int copy = 0; copy < mesh.copies; ++copy) {
    for (const MeshData::Vertex& v : data.vertices) vertices.push_back({v.position, v.normal, static_cast<float>(copy)});
    // Moves the indices on to this copy's own vertices: with 24 vertices, index 5 in copy 2
    // becomes 5 + 48 = 53. The limit on copies keeps the sum within 16 bits.
    for (uint16_t index : data.indices) indices.push_back(static_cast<uint16_t>(index + copy * count));
  }
  glGenVertexArrays(1, &mesh.copiesVao);
  glGenBuffers(1, &mesh.copiesVertices);
  glGenBuffers(1, &mesh.copiesIndices);
  glBindVertexArray(mesh.copiesVao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.copiesVertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, normal)));
  // In this layout attribute 2 is the copy number, while in mesh.vao it is the first matrix row.
  // The two layouts go with different shader variants, so a vertex array must not be used with the
  // other variant's program.
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, copy)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.copiesIndices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
}

// Makes room for `count` instances and never shrinks. True means the storage is new and its old
// contents are gone, so every instance must be uploaded again, not only the changed ones.
bool GlRenderer::ReserveInstances(size_t count) {
  if (count <= _instanceCapacity) return false;
  // Grows to the largest of one and a half times the need, 256 and double the old capacity, so a
  // slowly growing scene seldom reallocates: 300 instances over a capacity of 256 give max(450,
  // 256, 512) = 512.
  _instanceCapacity = std::max<size_t>({count + count / 2, 256, _instanceCapacity * 2});
  if (_fetched) {
    // An instance is four texels, so a row of 1024 holds 256 of them and the capacity is rounded
    // up to whole rows: 450 becomes 512, two rows.
    _instanceCapacity = (_instanceCapacity + 255) / 256 * 256;
    glBindTexture(GL_TEXTURE_2D, _instanceTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1024, static_cast<GLsizei>(_instanceCapacity / 256), 0, GL_RGBA,
                 GL_FLOAT, nullptr);
    // The texels are raw matrix and colour values that must not be blended. The default minifying
    // filter would also expect mipmaps, which this texture does not have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
  }
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity * sizeof(MeshInstance)),
               nullptr, GL_DYNAMIC_DRAW);
  return true;
}

// `first` counts instances, not bytes. The range must fit what ReserveInstances made, as nothing
// is grown here.
void GlRenderer::UploadInstances(size_t first, std::span<const MeshInstance> instances) {
  if (instances.empty()) return;
  _uploaded += instances.size_bytes();
  if (_fetched) {
    // A stretch of a texture row at a time.
    glBindTexture(GL_TEXTURE_2D, _instanceTexture);
    for (size_t done = 0; done < instances.size();) {
      const size_t at = first + done;
      // Stops at the end of the row: 20 instances from 250 on go as 6 at x = 1000 in row 0, then
      // 14 at x = 0 in row 1.
      const size_t take = std::min(instances.size() - done, 256 - at % 256);
      glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(at % 256 * 4), static_cast<GLint>(at / 256),
                      static_cast<GLsizei>(take * 4), 1, GL_RGBA, GL_FLOAT, &instances[done]);
      done += take;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return;
  }
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(MeshInstance)),
                  static_cast<GLsizeiptr>(instances.size_bytes()), instances.data());
}

// Replaces the whole contents of a per-frame buffer. `capacity` belongs to that one buffer and is
// updated here, so the caller must always pass the same pair.
void GlRenderer::UploadStream(unsigned buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // Leaves half as much again to spare and at least 4096 bytes, so that small changes in the
  // number of quads keep the same size: 5000 bytes reserve 7500.
  if (bytes > capacity) capacity = std::max(bytes + bytes / 2, size_t{4096});
  // Fresh storage every frame (the driver recycles it), so writing never waits for the
  // last frame's draws to finish reading the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  _uploaded += bytes;
}

// Replaces the whole atlas, size included, under the same texture name. `coverage` must hold width
// × height bytes, one a texel, without padding between rows.
void GlRenderer::SetAtlas(int width, int height, std::span<const unsigned char> coverage) {
  if (!_atlas) glGenTextures(1, &_atlas);
  glBindTexture(GL_TEXTURE_2D, _atlas);
  // With the default alignment of 4, GL would expect a row of 5 texels to take 8 bytes and read
  // the following rows skewed. The default is put back below for other uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Only stores the choice. The next Render passes the taps to the shaders, and BuildTargets notices
// a changed sample count and rebuilds the targets.
void GlRenderer::SetSamplesAndTaps(int msaaSamples, int shadowTaps) {
  _settings.msaaSamples = std::clamp(msaaSamples, 0, _maxSamples);
  // A single sample smooths nothing, yet would cost a multisampled target and a resolve, so it
  // counts as none.
  if (_settings.msaaSamples == 1) _settings.msaaSamples = 0;
  // Only 1 and 4 are used: 2 or 3 become 1, and 16 becomes 4.
  _settings.shadowTaps = shadowTaps >= 4 ? 4 : 1;
}

// Keeps the targets while size, samples and the need for a resolve stay the same, and otherwise
// releases and remakes them all. The test for `resolves` repeats Render's test for `own`; the two
// must agree, because Render draws into or copies from resolveFbo on the strength of its own.
void GlRenderer::BuildTargets(int width, int height, bool scaled) {
  // A multisampled picture is resolved into a plain one of its own: GL ES resolves only
  // into a buffer of the same format, which the window's framebuffer need not be.
  const bool resolves = scaled || _settings.msaaSamples > 0 || !_windowDepth;
  if (_targets.width == width && _targets.height == height && _targets.samples == _settings.msaaSamples &&
      (_targets.resolveFbo != 0) == resolves) {
    return;
  }
  ReleaseTargets();
  _targets.width = width;
  _targets.height = height;
  _targets.samples = _settings.msaaSamples;
  if (resolves) {
    // The scene at its scale, copied or stretched into the window's framebuffer afterwards.
    glGenFramebuffers(1, &_targets.resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _targets.resolveFbo);
    // Recorded with the targets because resolveColor is a texture name in one case and a
    // renderbuffer name in the other, and ReleaseTargets must call the matching delete.
    _targets.colorTexture = _stretchByDraw;
    // DrawStretch samples the picture, which takes a texture; a blit only reads it through the
    // framebuffer, so a renderbuffer is enough.
    if (_targets.colorTexture) {
      glGenTextures(1, &_targets.resolveColor);
      glBindTexture(GL_TEXTURE_2D, _targets.resolveColor);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      // The texture has no mipmaps, so the filter must not ask for them; linear filtering smooths
      // the picture as it is stretched.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glBindTexture(GL_TEXTURE_2D, 0);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _targets.resolveColor, 0);
    } else {
      glGenRenderbuffers(1, &_targets.resolveColor);
      glBindRenderbuffer(GL_RENDERBUFFER, _targets.resolveColor);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _targets.resolveColor);
    }
    if (_targets.samples == 0) {
      // Without multisampling the scene draws into it straight.
      glGenRenderbuffers(1, &_targets.resolveDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, _targets.resolveDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _targets.resolveDepth);
    }
  }
  // With multisampling the scene's depth lives here only. The resolve copies colour alone, so the
  // plain target gets no depth.
  if (_targets.samples > 0) {
    glGenFramebuffers(1, &_targets.msaaFbo);
    glGenRenderbuffers(1, &_targets.msaaColor);
    glGenRenderbuffers(1, &_targets.msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _targets.msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _targets.samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, _targets.msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _targets.samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _targets.msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _targets.msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _targets.msaaDepth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::ReleaseTargets() {
  glDeleteFramebuffers(1, &_targets.msaaFbo);
  glDeleteRenderbuffers(1, &_targets.msaaColor);
  glDeleteRenderbuffers(1, &_targets.msaaDepth);
  glDeleteFramebuffers(1, &_targets.resolveFbo);
  if (_targets.colorTexture) glDeleteTextures(1, &_targets.resolveColor);
  else glDeleteRenderbuffers(1, &_targets.resolveColor);
  glDeleteRenderbuffers(1, &_targets.resolveDepth);
  // Clears the names and the size together: Render takes a width of 0 to mean there are no
  // targets, and a second release finds nothing to delete.
  _targets = {};
}

void GlRenderer::BindInstances(unsigned vao, size_t first) {
  // No base-instance draws in GL ES: each draw points the instance attributes at its
  // mesh's stretch of the one buffer instead.
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  // For first = 10 the base is byte 640, and attributes 2 to 5 read from 640, 656, 672 and 688,
  // each stepping 64 bytes an instance.
  const size_t base = first * sizeof(MeshInstance);
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(kMeshInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          Offset(base + i * 16));
  }
}

// Draws one frame into the window's framebuffer. `width` and `height` are the drawable size, and
// `scale` shrinks only the scene, not the overlay. Before anything is drawn it returns empty stats
// if the renderer is not Ok() or the size is not positive, as for a minimised window.
RenderStats GlRenderer::Render(const FrameInput& frame, int width, int height, float scale) {
  RenderStats stats;
  if (!Ok() || width <= 0 || height <= 0) return stats;
  // ReadPixels takes its size from these, so it matches the last frame drawn.
  _frameWidth = width;
  _frameHeight = height;
  scale = std::clamp(scale, 0.1f, 1.0f);
  // A 1080 × 1920 window at 0.75 gives a scene of 810 × 1440. The floor of 1 keeps a tiny window
  // from asking for an empty target.
  const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  const bool scaled = sceneWidth != width || sceneHeight != height;
  // Straight into the window's framebuffer when nothing is to be resolved or stretched.
  const bool own = scaled || _settings.msaaSamples > 0 || !_windowDepth;
  if (own) BuildTargets(sceneWidth, sceneHeight, scaled);
  else if (_targets.width != 0) ReleaseTargets();
  // Taken from the window rather than the rounded scene size, so the picture keeps its proportions
  // once stretched.
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const SceneLighting& light = frame.lighting;

  const Matrix4 viewProjection = frame.view.ProjectionMatrix(aspect) * frame.view.ViewMatrix();
  const ShadowFit& fit = frame.shadowFit;
  FrameBlock block;
  block.viewProjection = viewProjection;
  block.lightViewProjection = fit.viewProjection;
  block.inverseViewProjection = glm::inverse(viewProjection);
  block.cameraPosition = glm::vec4(frame.view.position, 1.0f);
  block.cameraRight = glm::vec4(frame.view.rotation * math::kRight, 0.0f);
  block.cameraUp = glm::vec4(frame.view.rotation * math::kUp, 0.0f);
  // When shadows are off DrawShadows is skipped and the map that DrawOpaque binds is not redrawn;
  // the strength of 0 goes to the shaders in its place.
  block.lightDirection = glm::vec4(light.towardLight, light.shadows ? light.shadowStrength : 0.0f);
  block.lightColor = glm::vec4(light.lightColor, 1.0f);
  block.ambientSky = glm::vec4(light.ambientSky, 1.0f);
  block.ambientGround = glm::vec4(light.ambientGround, 1.0f);
  block.fogColor = glm::vec4(light.fogColor, 1.0f);
  block.fog = glm::vec4(light.fogStart, light.fogEnd, light.fogStrength, 0.0f);
  block.skyZenith = glm::vec4(light.skyZenith, 1.0f);
  block.skyHorizon = glm::vec4(light.skyHorizon, 1.0f);
  // Receivers look up the map a little off their surface (about two texels along the
  // normal), which keeps flat ground free of acne without lifting shadows off their casters.
  block.shadow = glm::vec4(1.0f / static_cast<float>(_settings.shadowMapSize), fit.texelSize * 2.0f,
                           light.shadowDistance * 0.8f, light.shadowDistance);
  // The overlay's pixels are the window's; the scene's lookups are the tier's.
  block.viewport = glm::vec4(static_cast<float>(width), static_cast<float>(height),
                             static_cast<float>(_settings.shadowTaps), 0.0f);
  glBindBuffer(GL_UNIFORM_BUFFER, _frameBlock);
  // New storage each frame, like the streams: the last frame may still be reading it.
  glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &block);
  // Point 0 is where GlProgram::Build binds every program's frame block, so this one call serves
  // all passes.
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, _frameBlock);

  // Comes before the scene's framebuffer is bound, because it switches framebuffer and viewport
  // and does not put them back.
  if (light.shadows && light.shadowStrength > 0.0f) DrawShadows(frame, stats);

  // The multisampled target if there is one, else the plain target, else the window itself.
  glBindFramebuffer(GL_FRAMEBUFFER, !own ? 0 : _targets.samples ? _targets.msaaFbo : _targets.resolveFbo);
  glViewport(0, 0, sceneWidth, sceneHeight);
  // glClear obeys the write masks. DrawSky turns depth writes off, and a frame without sprites
  // ends with them still off, so without this line the old depth would survive the clear.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The meshes go first so that the depth test keeps the sky to the pixels they left open; the
  // sprites follow because they blend with what is already behind them.
  DrawOpaque(frame, stats);
  DrawSky(stats);
  DrawSprites(frame, stats);

  if (own) {
    // Multisampled: resolved at the scene's size (a multisampled blit cannot stretch); then
    // into the window's framebuffer, stretched and filtered when scaled.
    if (_targets.samples) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, _targets.msaaFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _targets.resolveFbo);
      glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    }
    if (_targets.colorTexture) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, width, height);
      DrawStretch(stats);
    } else {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, _targets.resolveFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                        scaled ? GL_LINEAR : GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, width, height);
    }
  }
  // The window's framebuffer is bound with a full-size viewport on every path here: set above when
  // the scene had its own targets, and otherwise unchanged, since the scene was then the window's
  // size.
  DrawOverlay(frame, stats);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  // Counts what was sent since the last Render, including the UploadInstances calls made before
  // this one, so it is reset only after being reported. The uniform block and the atlas are not
  // counted.
  stats.uploadedBytes = _uploaded;
  stats.sceneWidth = sceneWidth;
  stats.sceneHeight = sceneHeight;
  _uploaded = 0;
  return stats;
}

void GlRenderer::DrawShadows(const FrameInput& frame, RenderStats& stats) {
  // Flips between 0 and 1. DrawOpaque reads the map at _shadowTurn, so it must run after this pass
  // to see this frame's shadows.
  _shadowTurn ^= 1;
  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbos[_shadowTurn]);
  glViewport(0, 0, _settings.shadowMapSize, _settings.shadowMapSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Both faces go into the map (planes and wedges have open sides); the slope-scaled
  // offset keeps lit faces from shadowing themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(_shadow.Id());
  BindFetchedInstances();
  for (const MeshDraw& draw : frame.meshes) {
    DrawRuns(draw.mesh, frame.runs.subspan(draw.shadowFirst, draw.shadowRuns), _shadowFirst, stats);
  }
  // Left on, the offset would also shift the depths of the opaque pass.
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Puts the instance texture on unit 1 and leaves unit 0 active, where the passes bind their own
// textures. On the instanced path it does nothing, as BindInstances supplies the data.
void GlRenderer::BindFetchedInstances() const {
  if (!_fetched) return;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, _instanceTexture);
  glActiveTexture(GL_TEXTURE0);
}

// Draws the given runs of one mesh with the program already in use and returns how many instances
// they held. Only DrawOpaque adds the result to the stats, so an instance that also casts a shadow
// counts once. `first` is the location of uFirst and matters only on the fetched path.
int GlRenderer::DrawRuns(int meshIndex, std::span<const InstanceRun> runs, int first, RenderStats& stats) {
  const Mesh& mesh = _meshes[static_cast<size_t>(meshIndex)];
  int instances = 0;
  if (_fetched) {
    glBindVertexArray(mesh.copiesVao);
    for (const InstanceRun& run : runs) {
      for (uint32_t done = 0; done < run.count;) {
        // A run of 600 with 256 copies takes three draws of 256, 256 and 88, with uFirst at the
        // run's start, then 256 and 512 beyond it.
        const uint32_t take = std::min(run.count - done, static_cast<uint32_t>(mesh.copies));
        glUniform1i(first, static_cast<GLint>(run.first + done));
        glDrawElements(GL_TRIANGLES, mesh.indexCount * static_cast<GLsizei>(take), GL_UNSIGNED_SHORT, nullptr);
        stats.drawCalls += 1;
        done += take;
      }
      stats.triangles += static_cast<long>(mesh.indexCount / 3) * run.count;
      instances += static_cast<int>(run.count);
    }
    return instances;
  }
  for (const InstanceRun& run : runs) {
    // Instance pointers must be set again for every run, so each gap between runs costs a rebind
    // as well as a draw.
    BindInstances(mesh.vao, run.first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(run.count));
    stats.drawCalls += 1;
    stats.triangles += static_cast<long>(mesh.indexCount / 3) * run.count;
    instances += static_cast<int>(run.count);
  }
  return instances;
}

void GlRenderer::DrawOpaque(const FrameInput& frame, RenderStats& stats) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Set again every frame, because the shadow, sky, sprite and overlay passes turn culling off and
  // leave it so.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glUseProgram(_opaque.Id());
  BindFetchedInstances();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _shadowMaps[_shadowTurn]);
  for (const MeshDraw& draw : frame.meshes) {
    stats.instances += DrawRuns(draw.mesh, frame.runs.subspan(draw.opaqueFirst, draw.opaqueRuns), _opaqueFirst, stats);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Draws the finished scene picture into whatever framebuffer and viewport are bound; Render binds
// the window's first, so the texture is never read while being drawn into.
void GlRenderer::DrawStretch(RenderStats& stats) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(_stretch.Id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _targets.resolveColor);
  glBindVertexArray(_emptyVao);
  // Three vertices without attributes: the shader can tell them apart only by vertex id.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindTexture(GL_TEXTURE_2D, 0);
  glEnable(GL_DEPTH_TEST);
  stats.drawCalls += 1;
  stats.triangles += 1;
}

void GlRenderer::DrawSky(RenderStats& stats) {
  // The clear leaves depth 1, the far plane, and GL_LESS would reject a sky drawn at exactly that
  // depth.
  glDepthFunc(GL_LEQUAL);
  // Stays off after this pass; DrawSprites or the next frame turns it back on.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(_sky.Id());
  glBindVertexArray(_emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  stats.drawCalls += 1;
  stats.triangles += 1;
  glDepthFunc(GL_LESS);
}

void GlRenderer::DrawSprites(const FrameInput& frame, RenderStats& stats) {
  if (frame.sprites.empty()) return;
  UploadStream(_spriteBuffer, _spriteCapacity, frame.sprites.data(), frame.sprites.size_bytes());
  glEnable(GL_DEPTH_TEST);
  // Meshes in front still hide sprites through the depth test, but sprites write no depth, so
  // overlapping ones blend in the order given instead of cutting each other out.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Expects colour already multiplied by alpha: half-covered white arrives as 0.5 in all four
  // channels and is added to half of what lies behind.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(_sprite.Id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _atlas);
  glBindVertexArray(_spriteVao);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(frame.sprites.size()));
  stats.drawCalls += 1;
  stats.triangles += 2 * static_cast<long>(frame.sprites.size());
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawOverlay(const FrameInput& frame, RenderStats& stats) {
  if (frame.overlay.empty()) return;
  UploadStream(_overlayBuffer, _overlayCapacity, frame.overlay.data(), frame.overlay.size_bytes());
  // The quads simply cover one another in list order. The window's depth would be no guide anyway,
  // since only colour is copied there from the renderer's own targets.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // OverlayInstance colours are in straight alpha, so this blend relies on the shader to multiply
  // them.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(_overlay.Id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _atlas);
  glBindVertexArray(_overlayVao);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(frame.overlay.size()));
  stats.drawCalls += 1;
  stats.triangles += 2 * static_cast<long>(frame.overlay.size());
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// Reads the window's framebuffer back at the last frame's size, waiting for the GPU to finish it.
// Before any frame has been drawn the image comes back empty.
Image GlRenderer::ReadPixels() const {
  Image image;
  if (_frameWidth <= 0 || _frameHeight <= 0) return image;
  image.width = _frameWidth;
  image.height = _frameHeight;
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's rows run from the bottom; pictures run from the top.
  const size_t row = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> swap(row);
  // Swaps rows from the outside in: with 5 rows, 0 trades with 4 and 1 with 3, and the middle row
  // stays.
  for (int y = 0; y < image.height / 2; ++y) {
    uint8_t* a = image.rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = image.rgba.data() + static_cast<size_t>(image.height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  return image;
}

// Empties GL's error flags and lists them as hexadecimal codes, such as "0x0500, 0x0502"; empty
// when there were none. glGetError returns and clears one flag a call, hence the loop. The flags
// belong to the context, so errors raised by other code using it show up here too.
std::string GlRenderer::TakeErrors() {
  std::string errors;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", e);
    if (!errors.empty()) errors += ", ";
    errors += code;
  }
  return errors;
}

}  // namespace engine::detail
