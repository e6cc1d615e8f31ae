#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderStats.h"
#include "engine/render/detail/FrameInput.h"
#include "engine/render/detail/GlProgram.h"
#include "engine/render/detail/GlShaders.h"

namespace engine {
struct MeshData;
}

namespace engine::detail {

// The GL side of the renderer: meshes, programs, the streamed instance buffers, the
// shadow map and the frame's render targets, and the passes in their fixed order:
//   1. shadow: depth only, shadow casters from the light
//   2. opaque: lit, fogged, shadowed; one instanced draw per mesh
//   3. sky: one triangle at the far plane, where nothing opaque was drawn
//   4. sprites: camera-facing quads and world text, blended, depth tested, not written
//   5. overlay: the 2D screens, in order, no depth
// Passes 1 to 4 draw the scene at the render scale; without multisampling at full scale
// straight into the window's own framebuffer, else into a target of their own that is
// resolved and stretched into it. The overlay is drawn last, into the window's framebuffer
// at full resolution, so a scaled scene never blurs the screens. What the window shows (and
// screenshots read) is the window's framebuffer before it is presented. Uses only what
// OpenGL 3.3 core and OpenGL ES 3.0 share. Needs its context current for its whole life.
class GlRenderer {
 public:
  struct Settings {
    int msaaSamples = 4;       // 0 or 1: no multisampling
    int shadowMapSize = 1024;  // texels a side: about 5 cm each over a 35 m shadow distance
    int shadowTaps = 4;        // filtered lookups a pixel: 4, or 1
    InstanceDraws instanceDraws = InstanceDraws::Auto;
    SceneStretch sceneStretch = SceneStretch::Auto;
  };

  GlRenderer(GlDialect dialect, const Settings& settings);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // False when a shader failed to build (Error() says which and why); nothing draws then.
  bool Ok() const { return _error.empty(); }
  const std::string& Error() const { return _error; }

  // Room for `count` mesh instances; true when the buffer was made anew, after which every
  // instance has to be uploaded again.
  bool ReserveInstances(size_t count);
  void UploadInstances(size_t first, std::span<const MeshInstance> instances);

  // The font atlas sprites and overlay text read: 8-bit coverage, rows from the top.
  void SetAtlas(int width, int height, std::span<const unsigned char> coverage);

  // Multisampling (clamped to what the driver has) and shadow taps from the next frame on.
  void SetSamplesAndTaps(int msaaSamples, int shadowTaps);
  int MsaaSamples() const { return _settings.msaaSamples; }
  // Whether mesh instances are read from a texture by plain draws (InstanceDraws::Fetched).
  bool FetchesInstances() const { return _fetched; }
  // Whether a scaled scene is stretched over the window by a draw (SceneStretch::Draw).
  bool StretchesByDraw() const { return _stretchByDraw; }
  // The driver's renderer, unmasked in a page where the browser allows it.
  const std::string& RendererName() const { return _rendererName; }

  // Draws one frame into the window's framebuffer of `width` × `height` pixels, the scene
  // at `scale` of each axis (within (0, 1]).
  RenderStats Render(const FrameInput& frame, int width, int height, float scale = 1.0f);
  // The last frame as it was drawn, rows from the top: before the window presents it.
  Image ReadPixels() const;

  // Every GL error raised since the last call, as text; empty when none.
  static std::string TakeErrors();

 private:
  struct Mesh {
    unsigned vao = 0, vertices = 0, indices = 0;
    int indexCount = 0;
    // Fetching instances: the mesh laid down `copies` times over, each vertex with its copy.
    unsigned copiesVao = 0, copiesVertices = 0, copiesIndices = 0;
    int copies = 0;
  };
  // The scene's own targets, when it does not draw straight into the window's framebuffer:
  // multisampled at the scene's size, and (when scaled) a plain one that is stretched.
  struct Targets {
    int width = 0, height = 0, samples = 0;
    unsigned msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    unsigned resolveFbo = 0, resolveColor = 0, resolveDepth = 0;
    bool colorTexture = false;  // resolveColor is a texture (stretched by a draw)
  };

  void BuildMeshes();
  // Targets for a scene of `width` × `height`; `scaled` when it is stretched afterwards.
  void BuildTargets(int width, int height, bool scaled);
  void ReleaseTargets();
  void BindInstances(unsigned vao, size_t first);
  void UploadStream(unsigned buffer, size_t& capacity, const void* data, size_t bytes);
  void BuildCopies(Mesh& mesh, const MeshData& data);
  void BindFetchedInstances() const;
  // One instanced draw a run of the mesh's instances (fetching: a plain draw a run, or a
  // few for a run longer than the mesh's copies, `first` the program's uFirst); the
  // instances drawn.
  int DrawRuns(int meshIndex, std::span<const InstanceRun> runs, int first, RenderStats& stats);
  void DrawShadows(const FrameInput& frame, RenderStats& stats);
  void DrawOpaque(const FrameInput& frame, RenderStats& stats);
  void DrawSky(RenderStats& stats);
  // The scene's own picture (a texture) over the window's framebuffer, filtered.
  void DrawStretch(RenderStats& stats);
  void DrawSprites(const FrameInput& frame, RenderStats& stats);
  void DrawOverlay(const FrameInput& frame, RenderStats& stats);

  Settings _settings;
  std::string _error;
  GlProgram _opaque, _shadow, _sky, _sprite, _overlay, _stretch;
  std::array<Mesh, kMeshCount> _meshes{};
  unsigned _instanceBuffer = 0;
  size_t _instanceCapacity = 0;  // instances
  bool _fetched = false;
  bool _stretchByDraw = false;
  bool _windowDepth = true;  // the window's framebuffer has a depth buffer
  unsigned _instanceTexture = 0;           // fetching: 256 instances a row, four texels each
  int _opaqueFirst = -1, _shadowFirst = -1;  // the programs' uFirst
  unsigned _spriteVao = 0, _spriteBuffer = 0;
  size_t _spriteCapacity = 0;  // bytes
  unsigned _overlayVao = 0, _overlayBuffer = 0;
  size_t _overlayCapacity = 0;  // bytes
  unsigned _emptyVao = 0;
  unsigned _frameBlock = 0;
  unsigned _shadowFbos[2] = {0, 0}, _shadowMaps[2] = {0, 0};
  int _shadowTurn = 0;  // the map this frame draws into and reads
  unsigned _atlas = 0;
  int _maxSamples = 0;
  std::string _rendererName;
  Targets _targets;
  int _frameWidth = 0, _frameHeight = 0;  // the window's framebuffer at the last frame
  size_t _uploaded = 0;  // bytes this frame
};

}  // namespace engine::detail
