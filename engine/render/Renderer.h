#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/CameraView.h"
#include "engine/render/DynamicResolution.h"
#include "engine/render/Image.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/render/Primitive.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderStats.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class ClearView;
class DirectionalLight;
class Environment;
class Font;
class MeshRenderer;
class Scene;
class Window;
class WorldText;
struct BillboardSet;
struct FontAtlas;
struct UiDrawList;

namespace detail {
class GlRenderer;
struct MeshInstance;
struct MeshDraw;
struct InstanceRun;
struct SpriteInstance;
struct OverlayInstance;
}  // namespace detail

// The scene's renderer: draws what the scene's render components show, from a camera
// view, into a window. Components join it while they are enabled on active objects and
// leave when they stop, so a frame never walks the scene. Mesh instances are kept in
// buckets by mesh (shadow casters first), so each pass draws a mesh's instances in one
// call whatever their number, and only instances that moved or changed are sent again.
//
// Headless scenes have no renderer; Of() answers null there and nothing in the logic may
// need one.
class Renderer final : public SceneSystem {
 public:
  static constexpr SystemStage kStage = SystemStage::Services;
  struct Settings {
    RenderQuality quality = RenderQuality::High;
    int shadowMapSize = 1024;  // texels a side: about 5 cm each over a 35 m shadow distance
    InstanceDraws instanceDraws = InstanceDraws::Auto;
    SceneStretch sceneStretch = SceneStretch::Auto;
  };

  // Adds a renderer to `scene` that draws into `window` (whose GL context must outlive
  // the scene). Render components already enabled in the scene join it. A scene has one:
  // a second call logs an error and returns the first.
  static Renderer& Attach(Scene& scene, Window& window, const Settings& settings);
  static Renderer& Attach(Scene& scene, Window& window) { return Attach(scene, window, Settings{}); }
  static Renderer* Of(const Scene& scene);

  Renderer(Scene& scene, Window& window, const Settings& settings);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False when the GL side could not be built (a shader the driver refused); Error says why.
  bool Ok() const;
  const std::string& Error() const;

  // Draws the frame from `view` into the window's framebuffer at its drawable size: the
  // scene (shadows, lit meshes, sky, billboards and world text) at the render scale, and
  // then the overlay's quads, if given, at full resolution. Window::Present shows it.
  void Draw(const CameraView& view, const UiDrawList* overlay = nullptr);
  // The last drawn frame, rows from the top, at the drawable size: read it before
  // Window::Present, which hands the picture over.
  Image ReadPixels() const;
  const RenderStats& Stats() const { return _stats; }

  // The quality (see RenderQuality) from the next frame on; "auto" starts at full scale.
  void SetQuality(RenderQuality quality);
  RenderQuality Quality() const { return _quality; }
  // What the quality draws with now: its multisampling, shadow taps and render scale.
  const RenderTier& Tier() const { return _tier; }
  // The wall time of the last frame, for "auto" to keep 60 a second (DynamicResolution).
  void AddFrameTime(double seconds);
  float RenderScale() const { return _tier.renderScale; }
  // Where "auto" goes on from (within [0.5, 1]), for one that knows where it settled before
  // (a benchmark's earlier run); other qualities keep their own.
  void ResumeRenderScale(float scale);
  const std::string& RendererName() const;
  // Whether mesh instances are drawn by plain draws that fetch them (InstanceDraws).
  bool FetchesInstances() const;
  // Whether a scaled scene is stretched over the window by a draw (SceneStretch).
  bool StretchesByDraw() const;

  // Joining and leaving, called by the components themselves.
  void Add(MeshRenderer& renderer);
  void Remove(MeshRenderer& renderer);
  void Restyle(MeshRenderer& renderer);
  void Add(DirectionalLight& light);
  void Remove(DirectionalLight& light);
  void Add(Environment& environment);
  void Remove(Environment& environment);
  // A set stays added until removed; its billboards are read at every Draw.
  void Add(BillboardSet& set);
  void Remove(BillboardSet& set);
  void Add(WorldText& text);
  void Remove(WorldText& text);
  void Add(ClearView& view);
  void Remove(ClearView& view);

  size_t MeshCount() const;
  static constexpr int kBucketCountForChecks = 2 * (kPrimitiveCount + 1);

 private:
  struct Bucket {
    std::vector<MeshRenderer*> owners;
    std::vector<detail::MeshInstance> instances;
    std::vector<float> fades;  // each instance's fade now (0 whole), eased toward its goal
    size_t dirtyBegin = 0, dirtyEnd = 0;  // instances to send again, [begin, end)
    void MarkDirty(size_t index);
  };
  static constexpr int kBucketCount = kBucketCountForChecks;  // each mesh (the coarse sphere too), casters apart
  static int BucketOf(const MeshRenderer& renderer);
  void WriteStyle(const MeshRenderer& renderer, detail::MeshInstance& instance, float fade = 0.0f) const;
  // The buckets' instances into the GL side's buffer (only what changed), and the runs of
  // them each pass draws: those in view, and the casters in the light's box.
  void GatherMeshes(std::vector<detail::MeshDraw>& draws, const CameraView& view, const Matrix4& viewProjection,
                    const Matrix4& lightViewProjection, bool shadows);
  // Fades what stands between the eye and the clear view's meshes (the last enabled clear
  // view: a scene has one runner; ViewFade), easing each instance's fade toward its goal; the instances whose fade moved are marked to send.
  void FadeInTheWay(const CameraView& view);
  void GatherSprites(const CameraView& view);
  void GatherText(const CameraView& view, Font& font);
  void GatherOverlay(const UiDrawList& overlay);
  void UseAtlas(const FontAtlas& atlas);

  Scene& _scene;
  Window& _window;
  PoseInterpolator& _poses;
  std::unique_ptr<detail::GlRenderer> _gl;
  int _shadowMapSize = 1024;
  // Instances out of view between two in view that a run draws through rather than split.
  static constexpr uint32_t kRunGap = 8;
  std::vector<detail::InstanceRun> _runs;  // this frame's, reused
  RenderQuality _quality = RenderQuality::High;
  RenderTier _tier;
  bool _software = false;
  DynamicResolution _scaler;
  std::array<Bucket, kBucketCount> _buckets;
  bool _layoutChanged = true;
  std::vector<DirectionalLight*> _lights;
  std::vector<Environment*> _environments;
  std::vector<BillboardSet*> _billboards;
  std::vector<WorldText*> _texts;
  std::vector<ClearView*> _clearViews;
  // The meshes under the clear view's object, gathered again only when the clear view or the
  // scene's structure changed since (a destroy moves it before the memory goes).
  std::vector<MeshRenderer*> _focusMeshes;
  const ClearView* _focusFor = nullptr;
  uint64_t _focusAt = 0;
  std::vector<detail::OverlayInstance> _overlay;
  const FontAtlas* _atlas = nullptr;  // the one on the GPU, and its version there
  uint32_t _atlasVersion = 0;
  std::vector<detail::SpriteInstance> _sprites;
  std::vector<float> _spriteDepth;
  std::vector<uint32_t> _spriteOrder;
  std::vector<detail::SpriteInstance> _sortedSprites;
  RenderStats _stats;
};

}  // namespace engine
